// The timing of the live A/D readout; one conversion and its arithmetic are in
// card/Conversion.h.
#pragma once

#include <cstdint>
#include <string>

#include "card/Timing.h"

namespace readout {

constexpr std::uint32_t kSettleMs = card::kSettleMs;  // before the first conversion of a readout step
constexpr std::uint32_t kPeriodMs = card::kPeriodMs;  // from one cycle's message handling to the next

// With the coach on, each cycle makes this many conversions: the one shown, then the rest
// straight after it, before the cycle's wait, so the shown value and the period stay as they
// are while the coach's window of 50 conversions spans the last second (ten groups of five).
constexpr int kConversionsPerCycleWithCoach = 5;

// What the readout says, once, when a conversion fails because nothing answers at Base.
std::string NothingAnswersText(std::uint32_t Base);

// Waits at least Ms on the tick count, sleeping until the deadline; handles no messages.
void WaitMilliseconds(std::uint32_t Ms);
// Waits at least Ms after the tick count Start, sleeping; handles no messages.
void WaitUntil(std::uint32_t Start, std::uint32_t Ms);

}  // namespace readout
