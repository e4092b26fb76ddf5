// A simulated RT16-4K card: the four registers at its base address, a conversion that
// takes a few status reads, and a 12-bit result from an applied input voltage with about
// one count of noise, so the reading flickers between neighbouring codes as a real
// converter does. Ports where no card answers read 0xFF, as an empty ISA bus does.
//
// Registers (offsets from the base):
//   0  read: bits 7..4 the four lowest result bits; bits 3..0 noise
//   1  write 0: start a conversion; read: the eight highest result bits
//   2  read: status, bit 7 set while a conversion runs; write: accepted, no effect
//   3  write: gain code (read back unchanged)
//
// The converter measures the card's ideal counts for the gain code (card::IdealCounts in
// card/Gains.h: x1 bipolar, x1 unipolar, x500 unipolar; other codes as x1 bipolar), clamped
// to 0..4095, rounding halves to even.
//
// Trim potentiometers RP1 to RP5, each an error in LSB (counts) that the calibration steps
// adjust away; all zero is a calibrated card. With x = ideal counts / 4096 (0 at the bottom
// of the range, 1 at the top), the result before noise and rounding is
//   x1 bipolar     ideal + RP2 + RP1 * x + RP5 + RP4 / 500
//   x1 unipolar    ideal + RP3 + RP1 * x + RP5 + RP4 / 500
//   x500 unipolar  ideal + RP3 + RP1 * x + RP5 + RP4
// RP2 is the converter's bipolar offset, seen whole at negative full scale; RP1 its gain,
// pivoting about the bottom of the range, so it moves positive full scale by its whole
// error and leaves negative full scale alone (adjust RP2 first, then RP1; midrange sees
// RP2 and half of RP1). RP3 is the unipolar offset, RP5 the preamplifier's output offset
// (the same on every gain) and RP4 its input offset, amplified with the signal: whole at
// x500, a 500th of it at x1.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "KELTO32/PortIO.h"

namespace kelto32 {

class TSimulatedCard final : public TPortBackend {
 public:
  static constexpr std::uint16_t kDefaultBase = 0x200;
  static constexpr double kDefaultVolts = 0.0012;  // the midrange check's input
  static constexpr int kBusyReads = 3;              // status reads with bit 7 set per conversion
  static constexpr std::uint8_t kSystemControl = 0x20;  // what port 0x61 reads

  static constexpr int kPots = 5;  // RP1 .. RP5
  static constexpr double kMaxTrim = 100;  // LSB either way: the reach of a pot

  using TTrim = std::array<double, kPots>;  // errors of RP1 .. RP5 in LSB

  struct TSettings {
    std::uint16_t Base = kDefaultBase;
    double Volts = kDefaultVolts;
    std::uint32_t Seed = std::random_device{}();
    TTrim Trim{};
  };

  // "RP1=+2.5,RP2=-3": the starting errors of the pots named; nothing when the text is not
  // such a list (unknown pot, not a number, beyond the reach of a pot).
  static std::optional<TTrim> ParseTrim(const std::string& Text);

  explicit TSimulatedCard(const TSettings& Settings);
  // Base from KELTO32_SIM_BASE (hexadecimal, 100 to 3F8 in steps of 8), input from
  // KELTO32_SIM_VOLTS, the pots' errors from KELTO32_SIM_TRIM; a bad value is reported and
  // the default taken.
  static std::unique_ptr<TSimulatedCard> FromEnvironment(const TEnvironment& Environment, const TReport& Report);

  std::uint16_t Read(std::uint16_t Port) override;
  void Write(std::uint16_t Port, std::uint8_t Value) override;
  std::string Name() const override { return "sim"; }

  std::uint16_t Base() const { return FBase; }
  double Volts() const { return FVolts; }
  void SetVolts(double Value) { FVolts = Value; }
  std::uint8_t Gain() const { return FGain; }
  // The error of pot RP<Pot> (1 to 5) in LSB; turning adds Lsb, within the pot's reach.
  double Trim(int Pot) const { return FTrim.at(Pot - 1); }
  void TurnPot(int Pot, double Lsb);
  // The noiseless result for an input and gain code.
  static int IdealCounts(double Volts, std::uint8_t Gain);

 private:
  double Trimmed(double Ideal) const;  // the pots' errors added to an ideal result
  std::uint16_t FBase;
  double FVolts;
  TTrim FTrim;
  std::mt19937 FRandom;
  std::uint8_t FGain = 0;
  std::uint8_t FControl = 0;
  int FBusyLeft = 0;
  int FCounts = 0;
};

}  // namespace kelto32
