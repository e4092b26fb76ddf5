// A small JSON value for machine-readable output (the command line's, the calibration record): objects keep the
// order their members were added in, so the output reads in a fixed order.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace card {

class TJson {
 public:
  using TObject = std::vector<std::pair<std::string, TJson>>;
  using TArray = std::vector<TJson>;

  TJson() = default;  // null
  TJson(bool Value) : FValue(Value) {}
  TJson(int Value) : FValue(static_cast<std::int64_t>(Value)) {}
  TJson(std::int64_t Value) : FValue(Value) {}
  TJson(double Value) : FValue(Value) {}
  TJson(const char* Value) : FValue(std::string(Value)) {}
  TJson(std::string Value) : FValue(std::move(Value)) {}
  static TJson Object() { TJson j; j.FValue = TObject{}; return j; }
  static TJson Array() { TJson j; j.FValue = TArray{}; return j; }

  // Adds a member to an object (the value must be one).
  TJson& Set(std::string Key, TJson Value);
  // Appends to an array (the value must be one).
  TJson& Add(TJson Value);

  // Compact text on one line; numbers keep ten significant digits.
  std::string Dump() const;

 private:
  std::variant<std::monostate, bool, std::int64_t, double, std::string, TArray, TObject> FValue;
};

// Text as a JSON string literal, quotes included.
std::string JsonQuote(const std::string& Text);

}  // namespace card
