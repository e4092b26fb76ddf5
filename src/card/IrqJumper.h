// The card's IRQ jumper J1: one position for each of IRQ 2 to 7 (drawn 7 6 5 4 3 2 from the
// left), at most one closed; all open is no interrupt. Programs list the choices as "None",
// "IRQ2" .. "IRQ7": choice n (1 to 6) is IRQ n + 1.
#pragma once

#include <optional>
#include <string>

namespace card {

constexpr int kFirstIrq = 2;
constexpr int kLastIrq = 7;

constexpr bool IsJumperIrq(int Irq) { return Irq >= kFirstIrq && Irq <= kLastIrq; }

// The IRQ of choice Index of the list "None", "IRQ2" .. "IRQ7"; nothing for "None" or an
// index outside the list.
constexpr std::optional<int> IrqOfChoice(int Index) {
  return Index >= 1 && Index <= kLastIrq - kFirstIrq + 1 ? std::optional<int>(Index + 1) : std::nullopt;
}
constexpr int ChoiceOfIrq(int Irq) { return Irq - 1; }

// "IRQ5": the jumper position's name, printed beside it.
inline std::string IrqJumperName(int Irq) { return "IRQ" + std::to_string(Irq); }

}  // namespace card
