// Numbers as the command line prints them.
#pragma once

#include <cstdio>
#include <string>

namespace cli {

// Fixed-point with Decimals places; Sign puts "+" before positive values.
inline std::string Fixed(double Value, int Decimals, bool Sign = false) {
  char text[64];
  std::snprintf(text, sizeof text, Sign ? "%+.*f" : "%.*f", Decimals, Value);
  return text;
}

// Upper-case hexadecimal, at least Digits digits (leading zeros).
inline std::string Hex(unsigned Value, int Digits = 1) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", Digits, Value);
  return text;
}

}  // namespace cli
