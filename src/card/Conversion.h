// One A/D conversion on channel 0, made exactly as the live readout makes it, and the
// arithmetic that turns the result bytes into counts and volts.
#pragma once

#include <cstdint>
#include <string>

#include "card/ConversionSteps.h"

namespace card {

constexpr double kVoltsPerCount = 0.002441406;  // 5 / 2048, rounded to nine decimals

// counts = high x 16 + low div 16: the low nibble of the low byte is not part of the
// result, and only the low byte of each read counts.
int ResultCounts(int High, int Low);
// The readout's x1 bipolar scale: (counts - 2048) x 0.002441406 volts. (Every gain's scale
// is in card/Gains.h.)
double CountsToVolts(int Counts);
// Four decimals right-aligned in seven characters, then " Volts    ", cut to 20 characters.
std::string VoltsText(double Volts);

struct TConversion {
  bool Ok = false;  // false: the status never turned ready (no card, or no port driver)
  int Counts = 0;
  // A failed conversion whose status register read FF, as an empty bus reads: nothing
  // answers at the base.
  bool NothingAnswers = false;
};

// ConvertWith through the port backend in use, which may make it in one step. Base is taken
// modulo 65536 like every card port.
TConversion Convert(std::uint32_t Base);

}  // namespace card
