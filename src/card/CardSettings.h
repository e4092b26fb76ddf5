// How to set the card for a typed base address, an IRQ and the single-ended channels: the
// address the switch gives and each of its positions, the jumper to close, each channel's
// mode. The program's card page and rt16-4k setup both show this.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace card {

constexpr const char* kFactoryBase = "200";  // the address switch as the card is delivered

struct TCardSettings {
  std::string Typed;
  std::uint32_t Address = 0;
  std::string AddressText;  // what the switch gives, upper-case hexadecimal ("2A0")
  std::string Feedback;     // AddressText when it is not what was typed, else ""
  std::vector<std::pair<std::string, bool>> Sw1;  // "A3" .. "A9", true: ON
  std::optional<int> Irq;                         // 2 to 7, or none
  std::string J1;                                 // "IRQ5" or "none"
  std::array<bool, 8> SingleEnded{};              // channel n single-ended
};

// Typed as a user types it into the page (any text: what holds no hexadecimal digit, or too
// many, leaves the switch at the factory base); an Irq outside 2 to 7 closes no jumper.
TCardSettings SettingsFor(const std::string& Typed, std::optional<int> Irq, std::uint8_t SingleEnded);

}  // namespace card
