// The card's gain register (offset 3): the codes the programs write and the scale each gives
// the 12-bit result (0 to 4095 counts).
#pragma once

#include <cstdint>

#include "card/Conversion.h"

namespace card {

enum TGainCode : std::uint8_t {
  kBipolarX1 = 0,      // -5 V .. +5 V
  kUnipolarX1 = 9,     //  0 V .. +10 V
  kUnipolarX500 = 15,  //  0 V .. +20 mV
};

constexpr int kFullScaleCounts = 4096;
constexpr int kMidScaleCounts = 2048;

// The converter's end codes: a result there may stand for any input beyond the range.
enum class TRange { In, Under, Over };
constexpr TRange RangeOf(int Counts) {
  return Counts <= 0 ? TRange::Under : Counts >= kFullScaleCounts - 1 ? TRange::Over : TRange::In;
}
// "under range" or "over range"; "" in range.
constexpr const char* RangeName(TRange Range) {
  return Range == TRange::Under ? "under range" : Range == TRange::Over ? "over range" : "";
}

// The ideal result for Volts at a gain, before rounding and clamping: bipolar
// V x 2048 / 5 + 2048, unipolar V x 4096 / 10, x500 V x 500 x 4096 / 10. Any other code
// scales as bipolar.
constexpr double IdealCounts(double Volts, std::uint8_t Gain) {
  switch (Gain) {
    case kUnipolarX1: return Volts * kFullScaleCounts / 10.0;
    case kUnipolarX500: return Volts * 500.0 * kFullScaleCounts / 10.0;
    default: return Volts * kMidScaleCounts / 5.0 + kMidScaleCounts;
  }
}

// The volts a result stands for at a gain: unipolar counts x 10 / 4096, x500 that / 500,
// bipolar the readout's scale (CountsToVolts).
inline double GainVolts(int Counts, std::uint8_t Gain) {
  switch (Gain) {
    case kUnipolarX1: return Counts * 10.0 / kFullScaleCounts;
    case kUnipolarX500: return Counts * 10.0 / kFullScaleCounts / 500;
    default: return CountsToVolts(Counts);
  }
}

}  // namespace card
