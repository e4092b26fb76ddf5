// The card's address switch SW1: one DIP switch per address line, A3 to A9, so the base is
// a multiple of 8 from 0 to 3F8 (the card decodes 100 to 3F8). The rules hold for a switch
// of N positions too, which carries address bits 9 down to 10-N.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace card {

constexpr int kAddressSwitches = 7;    // A3 .. A9
constexpr bool kOnIsOne = false;       // a switch set to ON stands for an address bit 0
constexpr bool kLeftToRight = false;   // the rightmost switch carries A9

// The address bits N switches carry: bits 9-j for j = 0 to N-1 (bits below 0 are none).
std::uint32_t AddressMask(int Switches);

// What the switch makes of typed text: the hexadecimal digits it holds (any case, all other
// characters dropped), masked to the switch's bits, and that address in normal form
// (upper-case hexadecimal without leading zeros).
struct TSwitchAddress {
  std::uint32_t Address = 0;
  std::string Text = "0";
};

struct TTypedAddress {
  std::optional<TSwitchAddress> Switch;  // nothing when the text holds no hexadecimal digit
  std::string Error;  // more than eight significant digits: "'$<digits>' is not a valid integer value"
};

TTypedAddress ReadTypedAddress(const std::string& Typed, int Switches = kAddressSwitches);

// The switch in position Slot (0 is the leftmost when upright): the address line printed
// under it ("A3" ...), and whether its slider stands on the "ON" side.
std::string SwitchLabel(int Slot, int Switches = kAddressSwitches);
bool SwitchOn(int Slot, std::uint32_t Address, int Switches = kAddressSwitches, bool OnIsOne = kOnIsOne,
              bool LeftToRight = kLeftToRight);

// The address to point out to someone who typed Typed: Shown when the typed text, without
// surrounding blanks and in upper case, is not exactly it (bits the switch cannot carry, a
// leading zero); otherwise "".
std::string AddressFeedback(const std::string& Typed, const std::string& Shown);

}  // namespace card
