/*
 * Builds and prints TJson values. Set and Add append to the object or array that a value already
 * holds. Dump walks the variant recursively and sends every string value and object key through
 * JsonQuote.
 */
#include "card/Json.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace card {

// std::get throws std::bad_variant_access unless the value holds an object, so Set must follow
// Object(). A duplicate key is kept as a second member and printed in the order it was added.
TJson& TJson::Set(std::string Key, TJson Value) {
  std::get<TObject>(FValue).emplace_back(std::move(Key), std::move(Value));
  return *this;
}

TJson& TJson::Add(TJson Value) {
  std::get<TArray>(FValue).push_back(std::move(Value));
  return *this;
}

std::string JsonQuote(const std::string& Text) {
  std::string out = "\"";
  for (unsigned char c : Text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
          out += escaped;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

std::string TJson::Dump() const {
  struct TDump {
    std::string operator()(std::monostate) const { return "null"; }
    std::string operator()(bool V) const { return V ? "true" : "false"; }
    std::string operator()(std::int64_t V) const { return std::to_string(V); }
    std::string operator()(double V) const {
      if (!std::isfinite(V)) return "null";  // JSON has no infinities
      char text[64];
      std::snprintf(text, sizeof text, "%.10g", V);
      // %.10g prints negative zero as "-0", which is written as 0. For example, 1.0/3 prints
      // 0.3333333333.
      return std::string(text) == "-0" ? "0" : text;
    }
    std::string operator()(const std::string& V) const { return JsonQuote(V); }
    std::string operator()(const TArray& V) const {
      std::string out = "[";
      for (std::size_t i = 0; i < V.size(); ++i) out += (i ? ", " : "") + V[i].Dump();
      return out + "]";
    }
    std::string operator()(const TObject& V) const {
      std::string out = "{";
      for (std::size_t i = 0; i < V.size(); ++i)
        out += (i ? ", " : "") + JsonQuote(V[i].first) + ": " + V[i].second.Dump();
      return out + "}";
    }
  };
  return std::visit(TDump{}, FValue);
}

}  // namespace card
