// The card's input-mode switch SW2: one position per channel 0 to 7, ON for single-ended
// (S/E), OFF for differential (DIFF). A mode is the byte whose bit n is set when channel n
// is single-ended.
#pragma once

#include <cstdint>

namespace card {

constexpr int kChannels = 8;

constexpr bool SingleEnded(std::uint32_t Modes, int Channel) {
  return Channel >= 0 && Channel < 32 && ((Modes >> Channel) & 1u) != 0;
}

}  // namespace card
