/*
 * Helpers for address DIP switches that set the top bits of a 10-bit address. AddressMask(7) keeps
 * bits 9 down to 3, giving 0x3F8.
 */
#include "card/AddressSwitch.h"

#include <cstdio>

namespace card {

namespace {

int HexDigit(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}

std::string UpperTrimmed(const std::string& S) {
  const auto blank = [](char C) { return static_cast<unsigned char>(C) <= ' '; };
  std::size_t b = 0, e = S.size();
  while (b < e && blank(S[b])) ++b;
  while (e > b && blank(S[e - 1])) --e;
  std::string r = S.substr(b, e - b);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

}  // namespace

std::uint32_t AddressMask(int Switches) {
  std::uint32_t m = 0;
  // The 9 minus j test stops at bit 0 when more than 10 switches are given.
  for (int j = 0; j < Switches && 9 - j >= 0; ++j) m |= std::uint32_t{1} << (9 - j);
  return m;
}

TTypedAddress ReadTypedAddress(const std::string& Typed, int Switches) {
  std::string digits;
  // Only hex digits are kept, so "$2a0" reads as "2A0".
  for (char c : Typed)
    if (HexDigit(c) >= 0) digits += (c >= 'a' ? static_cast<char>(c - 'a' + 'A') : c);
  // No digits gives an empty result with no message.
  if (digits.empty()) return {};
  std::uint32_t value = 0;
  int significant = 0;
  for (char c : digits) {
    const int d = HexDigit(c);
    // Leading zeros are not counted; a ninth significant digit rejects the input.
    if (significant > 0 || d != 0) ++significant;
    if (significant > 8) return {std::nullopt, "'$" + digits + "' is not a valid integer value"};
    value = value * 16 + static_cast<std::uint32_t>(d);
  }
  TSwitchAddress a;
  // Example with 7 switches: a typed 2A7 is masked with 0x3F8 to give 0x2A0, text "2A0".
  a.Address = value & AddressMask(Switches);
  char text[16];
  std::snprintf(text, sizeof text, "%X", a.Address);
  a.Text = text;
  return {a, ""};
}

// Example: 7 switches, slot 0 gives "A3".
std::string SwitchLabel(int Slot, int Switches) { return "A" + std::to_string(10 - Switches + Slot); }

bool SwitchOn(int Slot, std::uint32_t Address, int Switches, bool OnIsOne, bool LeftToRight) {
  // Left to right, slot 0 is bit 9; otherwise slot 0 is the lowest switched bit, 10 minus
  // Switches.
  const int b = LeftToRight ? 9 - Slot : 10 - Switches + Slot;
  const bool bitSet = b >= 0 && b < 32 && ((Address >> b) & 1u);
  return bitSet == OnIsOne;
}

std::string AddressFeedback(const std::string& Typed, const std::string& Shown) {
  // Typed " 2a0 " against a shown "2A0" gives an empty string; any other text returns the shown
  // form.
  return UpperTrimmed(Typed) != Shown ? Shown : "";
}

}  // namespace card
