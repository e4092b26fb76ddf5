/*
 * Emulates the card's four registers. Writing 0 to base+1 starts a conversion: the set voltage
 * goes through the ideal counts for the gain in base+3, then the pot errors and about one count of
 * noise, and is rounded into 0..4095. After that, base+2 reads busy (0x80) for kBusyReads reads
 * before reading 0. The twelve-bit result comes back as base+1 holding the high eight bits and
 * base+0 holding the low four in its high nibble, with random low bits. Settings come from the
 * KELTO32_SIM_* variables, and each bad one gets a report and its default.
 */
#include "KELTO32/SimulatedCard.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "card/CardPorts.h"
#include "card/Gains.h"

namespace kelto32 {

namespace {

int RoundAndClamp(double Counts) {
  // nearbyint rounds before the clamp to twelve bits; for example, 4100.3 gives 4095 and -0.6
  // gives 0.
  return static_cast<int>(std::clamp(std::nearbyint(Counts), 0.0, 4095.0));
}

}  // namespace

TSimulatedCard::TSimulatedCard(const TSettings& Settings)
    : FBase(Settings.Base), FVolts(Settings.Volts), FTrim(Settings.Trim), FRandom(Settings.Seed) {}

std::optional<TSimulatedCard::TTrim> TSimulatedCard::ParseTrim(const std::string& Text) {
  TTrim trim{};
  std::size_t start = 0;
  // Items are split at commas. A trailing comma ends the loop and is accepted, but an empty item
  // between commas fails the size check, and one bad item refuses the whole list.
  while (start < Text.size()) {
    const std::size_t comma = std::min(Text.find(',', start), Text.size());
    const std::string item = Text.substr(start, comma - start);
    start = comma + 1;
    // RP<n>=<LSB>
    if (item.size() < 5 || (item[0] != 'R' && item[0] != 'r') || (item[1] != 'P' && item[1] != 'p') ||
        item[2] < '1' || item[2] > '0' + kPots || item[3] != '=')
      return std::nullopt;
    // The pot digit must be 1 to kPots; a pot named twice keeps its last value.
    const std::string number = item.substr(4);
    char* end = nullptr;
    const double lsb = std::strtod(number.c_str(), &end);
    // The number must use the whole rest of the item and stay within plus or minus kMaxTrim; for
    // example, "RP2=-3" sets trim[1] to -3.
    if (end != number.c_str() + number.size() || !std::isfinite(lsb) || std::abs(lsb) > kMaxTrim) return std::nullopt;
    trim[item[2] - '1'] = lsb;
  }
  return trim;
}

void TSimulatedCard::TurnPot(int Pot, double Lsb) {
  // at() throws for a pot outside the trim array, and the summed error stays within plus or minus
  // kMaxTrim, as ParseTrim requires.
  double& e = FTrim.at(Pot - 1);
  e = std::clamp(e + Lsb, -kMaxTrim, kMaxTrim);
}

double TSimulatedCard::Trimmed(double Ideal) const {
  // x is the ideal reading as a fraction of full scale, so RP1 acts as an error that grows with
  // the reading, while the other pots add fixed offsets.
  const double x = Ideal / card::kFullScaleCounts;
  const double rp1 = FTrim[0], rp2 = FTrim[1], rp3 = FTrim[2], rp4 = FTrim[3], rp5 = FTrim[4];
  // At unipolar x1, RP3 is the offset pot and RP4 counts one five-hundredth; at x500, RP4 counts
  // fully; every other gain uses RP2 in place of RP3. For example, x1 with RP3=2 and RP4=5 gives
  // Ideal + 2.01.
  switch (FGain) {
    case card::kUnipolarX1: return Ideal + rp3 + rp1 * x + rp5 + rp4 / 500;
    case card::kUnipolarX500: return Ideal + rp3 + rp1 * x + rp5 + rp4;
    default: return Ideal + rp2 + rp1 * x + rp5 + rp4 / 500;
  }
}

std::unique_ptr<TSimulatedCard> TSimulatedCard::FromEnvironment(const TEnvironment& Environment,
                                                                const TReport& Report) {
  TSettings s;
  if (const char* base = Environment("KELTO32_SIM_BASE"); base && *base) {
    char* end = nullptr;
    const unsigned long v = std::strtoul(base, &end, 16);
    // Rejects anything after the hex digits, values above the last base, and addresses off the
    // 8-port grid, such as "201" or "400"; the range check comes before the narrowing cast.
    if (*end != '\0' || v > card::kLastBase || !card::IsCardBase(static_cast<unsigned>(v)))
      Report(std::string("KELTO32: KELTO32_SIM_BASE '") + base +
             "' is not a card address (hexadecimal 100 to 3F8 in steps of 8); using 200");
    else
      s.Base = static_cast<std::uint16_t>(v);
  }
  if (const char* volts = Environment("KELTO32_SIM_VOLTS"); volts && *volts) {
    char* end = nullptr;
    const double v = std::strtod(volts, &end);
    // Infinity and NaN are refused; any finite voltage is kept because the counts are clamped
    // later.
    if (*end != '\0' || !std::isfinite(v))
      Report(std::string("KELTO32: KELTO32_SIM_VOLTS '") + volts + "' is not a number of volts; using 0.0012");
    else
      s.Volts = v;
  }
  if (const char* trim = Environment("KELTO32_SIM_TRIM"); trim && *trim) {
    if (const auto parsed = ParseTrim(trim))
      s.Trim = *parsed;
    else
      Report(std::string("KELTO32: KELTO32_SIM_TRIM '") + trim +
             "' is not a list such as RP1=+2.5,RP2=-3 (pots RP1 to RP5, errors in LSB up to 100); using no errors");
  }
  return std::make_unique<TSimulatedCard>(s);
}

int TSimulatedCard::IdealCounts(double Volts, std::uint8_t Gain) { return RoundAndClamp(card::IdealCounts(Volts, Gain)); }

std::uint16_t TSimulatedCard::Read(std::uint16_t Port) {
  // Port 0x61 answers with kSystemControl whatever the base.
  if (Port == 0x61) return kSystemControl;
  // Ports outside the four registers read 0xFF.
  if (Port < FBase || Port > FBase + 3) return 0xFF;
  switch (Port - FBase) {
    case 0: {
      const auto noise = static_cast<std::uint16_t>(FRandom() & 0x0F);
      // Counts 0x9A7 read here as 0x7n, with n random, while base+1 gives 0x9A.
      return static_cast<std::uint16_t>(((FCounts & 0x0F) << 4) | noise);
    }
    case 1: return static_cast<std::uint16_t>(FCounts >> 4);
    case 2:
      // Each read of base+2 during a conversion uses up one busy read, so a poll loop sees 0x80
      // kBusyReads times before it sees 0.
      if (FBusyLeft > 0) {
        --FBusyLeft;
        return 0x80;
      }
      return 0x00;
    // base+3 reads back the gain last written.
    default: return FGain;
  }
}

void TSimulatedCard::Write(std::uint16_t Port, std::uint8_t Value) {
  if (Port < FBase || Port > FBase + 3) return;
  switch (Port - FBase) {
    case 1:
      // Only a write of 0 to base+1 starts a conversion; any other value is ignored.
      if (Value == 0) {
        // About one count of noise: the reading flickers between neighbouring codes.
        std::uniform_real_distribution<double> noise(-0.5, 0.5);
        // The result is set at the start, so reading the data registers while busy already gives
        // the new counts.
        FCounts = RoundAndClamp(Trimmed(card::IdealCounts(FVolts, FGain)) + noise(FRandom));
        FBusyLeft = kBusyReads;
      }
      break;
    case 2: FControl = Value; break;
    // The gain written here chooses both the ideal counts and the trim formula of the next
    // conversion.
    case 3: FGain = Value; break;
    default: break;
  }
}

}  // namespace kelto32
