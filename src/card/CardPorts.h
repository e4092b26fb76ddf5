// The card's four registers, as offsets from its base address. The ISA bus decodes 16
// address lines, so every port is (base + offset) mod 65536, whatever base a user typed.
#pragma once

#include <cstdint>

namespace card {

enum TRegister : std::uint8_t {
  kResultLow = 0,   // read: bits 7..4 the four lowest result bits
  kResultHigh = 1,  // write 0: start a conversion; read: the eight highest result bits
  kStatus = 2,      // read: bit 7 set while a conversion runs; the wizard writes 0 here
  kGain = 3,        // write: the gain code
};

constexpr std::uint8_t kBusyBit = 0x80;

// The bases the card's address switch can be set to that the card decodes: multiples of 8
// from 0x100 to 0x3F8.
constexpr unsigned kFirstBase = 0x100;
constexpr unsigned kLastBase = 0x3F8;
constexpr unsigned kBaseStep = 8;
constexpr bool IsCardBase(unsigned Base) { return Base >= kFirstBase && Base <= kLastBase && Base % kBaseStep == 0; }

// Unsigned arithmetic: a base of 7FFFFFFF or FFFFFFFF wraps instead of overflowing.
constexpr std::uint16_t CardPort(std::uint32_t Base, unsigned Offset) {
  return static_cast<std::uint16_t>((Base + Offset) & 0xFFFFu);
}

}  // namespace card
