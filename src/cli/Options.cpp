/*
 * Parses and checks each piece of a command line, throwing EUsage with one line that names the
 * argument and what is accepted. TOptions walks the arguments after the command's name: a parser
 * calls Next, looks at Current, takes a value with Value (which steps past it) and sends anything
 * it does not know to Unknown. ParseCardBase builds on ParseAddress, and ParseChannels and
 * ParseWindow on ParseWhole.
 */
#include "cli/Options.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "card/Gains.h"

namespace cli {

namespace {

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

}  // namespace

TFormat ParseFormat(const std::string& Text, bool CsvAllowed) {
  if (Text == "text") return TFormat::Text;
  if (Text == "json") return TFormat::Json;
  if (Text == "csv" && CsvAllowed) return TFormat::Csv;
  throw EUsage("unknown format '" + Text + "' (valid: text, " + (CsvAllowed ? "csv, " : "") + "json)");
}

std::int64_t ParseWhole(const std::string& Text, std::int64_t Low, std::int64_t High, const std::string& What,
                        const std::string& Example) {
  const std::string such = Example.empty() ? "" : " (such as " + Example + ")";
  std::int64_t value = 0;
  const char* end = Text.data() + Text.size();
  // from_chars takes no leading plus sign or space, and stop != end rejects trailing text, so '5 '
  // and '+5' both fail; a number too large for int64 gives an error as well.
  const auto [stop, error] = std::from_chars(Text.data(), end, value);
  if (Text.empty() || error != std::errc() || stop != end)
    throw EUsage(What + " must be a whole number, not '" + Text + "'" + such);
  if (value < Low || value > High)
    throw EUsage(What + " must be from " + std::to_string(Low) + " to " + std::to_string(High) + ", not " + Text +
                 such);
  return value;
}

std::uint8_t ParseChannels(const std::string& Text) {
  std::uint8_t bits = 0;
  std::size_t start = 0;
  // Each comma-separated item must be 0 to 7, so '0,7' gives bits 0x81. An empty text or a
  // trailing comma leaves an empty item, which ParseWhole rejects; a repeated channel sets the
  // same bit again.
  while (start <= Text.size()) {
    const std::size_t comma = Text.find(',', start);
    const std::string item = Text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    bits |= static_cast<std::uint8_t>(
        1u << ParseWhole(item, 0, 7, "a channel", "--se 0,7: the single-ended channels, separated by commas"));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return bits;
}

TGain ParseGain(const std::string& Text) {
  if (Text == "bipolar") return TGain::Bipolar;
  if (Text == "unipolar") return TGain::Unipolar;
  if (Text == "x500") return TGain::X500;
  throw EUsage("unknown gain '" + Text + "' (valid: bipolar, unipolar, x500)");
}

double ParseRate(const std::string& Text) {
  char* end = nullptr;
  const double rate = std::strtod(Text.c_str(), &end);
  // strtod also takes forms such as '1e3'; the end check rejects trailing text, and isfinite
  // rejects 'inf' and 'nan'.
  if (Text.empty() || end != Text.c_str() + Text.size() || !std::isfinite(rate) || rate <= 0 || rate > 10000)
    throw EUsage("--rate must be a number of conversions per second above 0 and at most 10000, not '" + Text + "'");
  return rate;
}

int ParseWindow(const std::string& Text) { return static_cast<int>(ParseWhole(Text, 2, 100'000, "--window")); }

unsigned ParseCardBase(const std::string& Text) {
  const unsigned base = ParseAddress(Text);
  // For example 301 fails with 'the switch gives 300', since 0x301 & ~7 is 0x300.
  if (base % 8 != 0) {
    char text[128];
    std::snprintf(text, sizeof text, "the card's base address is a multiple of 8: %X is not (the switch gives %X)", base,
                  base & ~7u);
    throw EUsage(text);
  }
  return base;
}

bool TOptions::Operand(bool& Seen) const {
  // An argument starting with '-' is never an operand, and only the first other argument is. A
  // call that accepts sets Seen, so a second operand goes on to Unknown.
  if (Seen || (!Current().empty() && Current()[0] == '-')) return false;
  return Seen = true;
}

std::string TOptions::Value() {
  // Copied before the step so the message can name the option; on success FIndex stays on the
  // value, so the parser's next Next moves past it.
  const std::string option = FArgs[FIndex];
  if (++FIndex >= FArgs.size()) throw EUsage(option + " needs a value");
  return FArgs[FIndex];
}

void TOptions::Unknown() const {
  if (!Current().empty() && Current()[0] == '-')
    throw EUsage("unknown option '" + Current() + "' for " + FCommand + " (see rt16-4k " + FCommand + " --help)");
  throw EUsage("unexpected argument '" + Current() + "' for " + FCommand);
}

// Bipolar falls out of the switch to the bipolar code at the end.
std::uint8_t GainCode(TGain Gain) {
  switch (Gain) {
    case TGain::Unipolar: return card::kUnipolarX1;
    case TGain::X500: return card::kUnipolarX500;
    case TGain::Bipolar: break;
  }
  return card::kBipolarX1;
}

const char* GainName(TGain Gain) {
  switch (Gain) {
    case TGain::Unipolar: return "unipolar";
    case TGain::X500: return "x500";
    case TGain::Bipolar: break;
  }
  return "bipolar";
}

double GainVolts(TGain Gain, int Counts) { return card::GainVolts(Counts, GainCode(Gain)); }

std::string WithoutHexPrefix(const std::string& Text) {
  // The prefix is removed only when digits follow it: '0x' alone keeps its 'x' and then fails as
  // hex.
  const bool prefixed = Text.size() > 2 && Text[0] == '0' && (Text[1] == 'x' || Text[1] == 'X');
  return prefixed ? Text.substr(2) : Text;
}

unsigned ParseAddress(const std::string& Text) {
  const std::string digits = WithoutHexPrefix(Text);
  bool hex = !digits.empty();
  for (char c : digits) hex = hex && IsHexDigit(c);
  if (!hex) throw EUsage("'" + Text + "' is not a hexadecimal address (such as 300 or 0x300)");
  // Leading zeros are dropped before the length test, so '0x0300' is 300. More than four digits
  // left is set to 0x10000, out of range, before strtoul could overflow.
  const std::size_t significant = digits.find_first_not_of('0');
  const std::string kept = significant == std::string::npos ? "0" : digits.substr(significant);
  const unsigned long value = kept.size() > 4 ? 0x10000 : std::strtoul(kept.c_str(), nullptr, 16);
  if (value < 0x100 || value > 0x3FF) throw EUsage("the address " + Text + " is outside 100 to 3FF (such as 300)");
  return static_cast<unsigned>(value);
}

}  // namespace cli
