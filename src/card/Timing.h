// The timing of the card's live readout, shared by the program's calibration readout and
// rt16-4k read.
#pragma once

#include <cstdint>

namespace card {

constexpr std::uint32_t kSettleMs = 10;   // after the gain is written, before the first conversion
constexpr std::uint32_t kPeriodMs = 100;  // from one reading to the next: ten a second

}  // namespace card
