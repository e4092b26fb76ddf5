/*
 * Parses the rt16-4k command line into one of the TArguments structs and throws EUsage at the
 * first bad word. ParseArguments takes the subcommand and answers any help request before other
 * checks. It then walks the remaining words with TOptions, and each option goes to a small parser
 * (ParseWhole, ParseAddress, ParseCardBase, ParseFormat, ParseGain, ParseRate, ParseChannels) that
 * checks its form and range. A repeated option overwrites the earlier one, so the last wins. The
 * file also holds the help texts and maps TGain to the card's gain codes and names.
 */
#include "cli/Arguments.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "card/Gains.h"

namespace cli {

namespace {

// HelpText returns this overview for the bare help forms and for any command it does not know.
const char* const kOverview =
    "usage: rt16-4k <command> [options]\n"
    "\n"
    "Setup, checks and readings for the RT16-4K analog-input card.\n"
    "\n"
    "commands:\n"
    "  setup ADDRESS   how to set the card's switches and jumper, and what may clash\n"
    "  check           the port access, conflicts, and whether a card answers at a base\n"
    "  scan            look for a card at every base address from 100 to 3F8\n"
    "  read            conversions on channel 0, as the calibration readout makes them\n"
    "  coach STEP      set a trim pot of calibration step 4, 5 or 6 with evidence on screen\n"
    "  record          walk steps 4 to 6 and keep a calibration record (as found, as left)\n"
    "\n"
    "Run 'rt16-4k <command> --help' for a command's options. Port access comes from\n"
    "KELTO32_BACKEND (sim, hw, none), as for Settings.\n"
    "Exit status: 0 done (a card answers), 1 no card answers or the work failed,\n"
    "2 bad usage, 3 no port access.\n";

const char* const kSetupHelp =
    "usage: rt16-4k setup ADDRESS [--irq N] [--se LIST] [--png FILE] [--format text|json]\n"
    "\n"
    "How to set the card for a base address (hexadecimal, 100 to 3FF): the address switch\n"
    "SW1 (A3 to A9, ON or OFF), the address the switch gives, the IRQ jumper to close on J1\n"
    "(--irq 2 to 7; none without it), the input-mode switch SW2 (--se: the channels 0 to 7\n"
    "to set single-ended, such as 0,7; the others are differential), and every port range\n"
    "or IRQ in use that clashes (from /proc, else the classic PC devices).\n"
    "  --png FILE   also write a printable sheet with the three drawings\n";

const char* const kCheckHelp =
    "usage: rt16-4k check [--base ADDRESS] [--convert] [--format text|json]\n"
    "\n"
    "The port backend and whether port access works, the conflicts at the base (default\n"
    "200), and a read-only probe of the card's status register there (an empty bus reads\n"
    "FF). --convert also runs one conversion on channel 0 (x1 bipolar, as the calibration\n"
    "readout does) and prints counts and volts.\n"
    "Exit status: 0 a card answers, 1 none does, 2 bad usage, 3 no port access.\n";

const char* const kScanHelp =
    "usage: rt16-4k scan [--format text|json]\n"
    "\n"
    "The read-only probe of check at every base from 100 to 3F8 in steps of 8, skipping the\n"
    "ranges other drivers have claimed. Exit status: 0 a card answers somewhere, 1 none\n"
    "does, 3 no port access.\n";

const char* const kReadHelp =
    "usage: rt16-4k read [--base ADDRESS] [--gain bipolar|unipolar|x500] [--rate HZ]\n"
    "                    [--count N] [--format text|csv|json]\n"
    "\n"
    "Conversions on channel 0 as the calibration readout makes them, after the gain is set\n"
    "as the wizard sets it (bipolar -5..+5 V, unipolar 0..10 V, x500 0..20 mV). One line each\n"
    "with the time in seconds, the counts and the volts; 10 a second until Ctrl-C (or N\n"
    "conversions), then a summary: count, min, max, mean, standard deviation.\n"
    "csv columns: time_s,counts,volts (the summary goes to standard error).\n";

const char* const kCoachHelp =
    "usage: rt16-4k coach STEP [--base ADDRESS] [--window N] [--count N] [--format text|json]\n"
    "\n"
    "Makes the register writes of calibration step STEP (1 to 6) as the wizard does. Steps 1\n"
    "to 3 are measured with a multimeter: their instructions are shown, nothing more. For\n"
    "steps 4, 5 and 6 it converts continuously and shows, over the last N conversions\n"
    "(default 50): the reading, the histogram of codes, the share of the upper target code,\n"
    "the mean from the transition between the two target codes and the deviation, in LSB,\n"
    "and a verdict: in band, low or high by so many LSB, or noisy. On the simulated card\n"
    "+ and - turn the step's pot a little, ] and [ a lot (0.1 and 1 LSB); q ends.\n"
    "--count N stops after N conversions with the final verdict.\n"
    "Exit status: 0 in band, 1 not in band, 2 bad usage, 3 no port access.\n";

const char* const kRecordHelp =
    "usage: rt16-4k record --out FILE [--base ADDRESS] [--window N] [--force]\n"
    "\n"
    "Walks steps 4, 5 and 6: the as-found window is taken before the pot is touched, then the\n"
    "coach runs until Enter, then the as-left window is taken. Writes a JSON record to FILE\n"
    "and a printable text report beside it (FILE with .txt for .json), each whole or not at\n"
    "all; an existing file is only replaced with --force. q or Ctrl-C ends without a record.\n";

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// csv is accepted only where CsvAllowed is true, which only read passes. Elsewhere "csv" gets the
// same error as an unknown word, listing only text and json.
TFormat ParseFormat(const std::string& Text, bool CsvAllowed) {
  if (Text == "text") return TFormat::Text;
  if (Text == "json") return TFormat::Json;
  if (Text == "csv" && CsvAllowed) return TFormat::Csv;
  throw EUsage("unknown format '" + Text + "' (valid: text, " + (CsvAllowed ? "csv, " : "") + "json)");
}

// A whole decimal number from Low to High, or EUsage naming What.
std::int64_t ParseWhole(const std::string& Text, std::int64_t Low, std::int64_t High, const std::string& What) {
  // from_chars takes no leading '+' or whitespace but allows a leading '-'. The stop check rejects
  // trailing text such as "5x", and a value beyond int64 reports an error. For example,
  // ParseWhole("8", 2, 7, "--irq") parses but fails the range: "--irq must be from 2 to 7, not 8".
  std::int64_t value = 0;
  const char* end = Text.data() + Text.size();
  const auto [stop, error] = std::from_chars(Text.data(), end, value);
  if (Text.empty() || error != std::errc() || stop != end)
    throw EUsage(What + " must be a whole number, not '" + Text + "'");
  if (value < Low || value > High)
    throw EUsage(What + " must be from " + std::to_string(Low) + " to " + std::to_string(High) + ", not " + Text);
  return value;
}

std::uint8_t ParseChannels(const std::string& Text) {
  // Splits on commas and ORs one bit per channel, so "0,7" gives 0x81. A repeated channel just
  // sets its bit again. An empty item, as in "0,,7", a trailing comma or an empty Text, reaches
  // ParseWhole as "" and is refused.
  std::uint8_t bits = 0;
  std::size_t start = 0;
  while (start <= Text.size()) {
    const std::size_t comma = Text.find(',', start);
    const std::string item = Text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    bits |= static_cast<std::uint8_t>(1u << ParseWhole(item, 0, 7, "a channel"));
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
  // strtod also takes leading whitespace and forms such as "1e3". It parses "inf" and "nan", which
  // isfinite then refuses. The end check rejects trailing text, so "0.5" passes and "10Hz" does
  // not.
  const double rate = std::strtod(Text.c_str(), &end);
  if (Text.empty() || end != Text.c_str() + Text.size() || !std::isfinite(rate) || rate <= 0 || rate > 10000)
    throw EUsage("--rate must be a number of conversions per second above 0 and at most 10000, not '" + Text + "'");
  return rate;
}

// The coach's window: how many conversions its statistics look at.
int ParseWindow(const std::string& Text) { return static_cast<int>(ParseWhole(Text, 2, 100'000, "--window")); }

// A card base for the commands that reach the card: the switch gives multiples of 8 only.
unsigned ParseCardBase(const std::string& Text) {
  // ParseAddress already limits the value to 100 to 3FF; this adds the multiple-of-8 rule. For
  // example, "205" is refused with a message naming 200, since base & ~7 clears the low three
  // bits.
  const unsigned base = ParseAddress(Text);
  if (base % 8 != 0) {
    char text[128];
    std::snprintf(text, sizeof text, "the card's base address is a multiple of 8: %X is not (the switch gives %X)", base,
                  base & ~7u);
    throw EUsage(text);
  }
  return base;
}

// Walks the options after the subcommand: Option(name, value-getter) for each.
class TOptions {
 public:
  // FArgs is a reference, so the vector passed in must outlive the TOptions. FIndex starts at 0,
  // the subcommand, so the first Next() moves to the first option.
  TOptions(const std::vector<std::string>& Args, std::string Command) : FArgs(Args), FCommand(std::move(Command)) {}
  bool Next() { return ++FIndex < FArgs.size(); }
  const std::string& Current() const { return FArgs[FIndex]; }
  // The current argument is the command's own operand (the first one that is no option).
  bool Operand(bool& Seen) const {
    // An empty argument counts as an operand. Once Seen is set, any later word that is not an
    // option falls through to Unknown.
    if (Seen || (!Current().empty() && Current()[0] == '-')) return false;
    return Seen = true;
  }
  std::string Value() {
    // Takes the next word as the value whatever it looks like. In "--format json", FIndex moves
    // onto "json", so the loop's next Next() skips past it.
    const std::string option = FArgs[FIndex];
    if (++FIndex >= FArgs.size()) throw EUsage(option + " needs a value");
    return FArgs[FIndex];
  }
  [[noreturn]] void Unknown() const {
    // A word that starts with '-' is reported as an unknown option; any other word is an
    // unexpected argument.
    if (!Current().empty() && Current()[0] == '-')
      throw EUsage("unknown option '" + Current() + "' for " + FCommand + " (see rt16-4k " + FCommand + " --help)");
    throw EUsage("unexpected argument '" + Current() + "' for " + FCommand);
  }

 private:
  const std::vector<std::string>& FArgs;
  std::string FCommand;
  std::size_t FIndex = 0;  // the subcommand
};

}  // namespace

// Bipolar is handled after the switch, so any value not listed also gets the bipolar x1 code;
// GainName does the same with its name.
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

unsigned ParseAddress(const std::string& Text) {
  std::string digits = Text;
  // The 0x or 0X prefix is stripped only when digits follow it, so "0x" alone stays as typed and
  // fails as not hexadecimal.
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) digits = digits.substr(2);
  bool hex = !digits.empty();
  for (char c : digits) hex = hex && IsHexDigit(c);
  if (!hex) throw EUsage("'" + Text + "' is not a hexadecimal address");
  // Leading zeros are dropped, and more than four significant digits become 0x10000, so the range
  // check refuses them without strtoul overflowing. For example, "0x0300" keeps "300" and is
  // accepted, while "00012345" becomes 0x10000 and is refused.
  const std::size_t significant = digits.find_first_not_of('0');
  const std::string kept = significant == std::string::npos ? "0" : digits.substr(significant);
  const unsigned long value = kept.size() > 4 ? 0x10000 : std::strtoul(kept.c_str(), nullptr, 16);
  if (value < 0x100 || value > 0x3FF) throw EUsage("the address " + Text + " is outside 100 to 3FF");
  return static_cast<unsigned>(value);
}

// Any other command, including "", gets the overview.
std::string HelpText(const std::string& Command) {
  if (Command == "setup") return kSetupHelp;
  if (Command == "check") return kCheckHelp;
  if (Command == "scan") return kScanHelp;
  if (Command == "read") return kReadHelp;
  if (Command == "coach") return kCoachHelp;
  if (Command == "record") return kRecordHelp;
  return kOverview;
}

TArguments ParseArguments(const std::vector<std::string>& Args) {
  if (Args.empty()) throw EUsage("no command given (setup, check, scan, read, coach or record; see rt16-4k --help)");
  const std::string& command = Args[0];
  // "help setup" and "--help setup" both give setup's help. The second word is taken as the
  // command even when it names none, and HelpText then falls back to the overview.
  if (command == "--help" || command == "-h" || command == "help") return THelp{Args.size() > 1 ? Args[1] : ""};
  // A --help or -h anywhere wins before any option is checked, so "read --rate x --help" prints
  // help, not an error. Even an unknown first word then gives THelp and, through HelpText, the
  // overview.
  for (const std::string& a : Args)
    if (a == "--help" || a == "-h") return THelp{command};
  TOptions o(Args, command);
  if (command == "setup") {
    TSetupArgs s;
    bool addressSeen = false;
    while (o.Next()) {
      if (o.Current() == "--irq") s.Irq = static_cast<int>(ParseWhole(o.Value(), 2, 7, "--irq"));
      else if (o.Current() == "--se") s.SingleEnded = ParseChannels(o.Value());
      else if (o.Current() == "--png") {
        s.Png = o.Value();
        if (s.Png.empty()) throw EUsage("--png needs a file name");
      }
      else if (o.Current() == "--format") s.Format = ParseFormat(o.Value(), false);
      else if (o.Operand(addressSeen)) {
        // The address is only checked here, and s.Typed keeps the text as typed. Unlike
        // ParseCardBase, no multiple-of-8 rule applies to setup's address.
        ParseAddress(o.Current());
        s.Typed = o.Current();
      } else o.Unknown();
    }
    // Options may come before or after the operand, so this check waits until every word is read.
    if (!addressSeen) throw EUsage("setup needs an ADDRESS (hexadecimal, 100 to 3FF)");
    return s;
  }
  if (command == "check") {
    TCheckArgs c;
    while (o.Next()) {
      if (o.Current() == "--base") c.Base = ParseCardBase(o.Value());
      else if (o.Current() == "--convert") c.Convert = true;
      else if (o.Current() == "--format") c.Format = ParseFormat(o.Value(), false);
      else o.Unknown();
    }
    return c;
  }
  if (command == "scan") {
    TScanArgs s;
    while (o.Next()) {
      if (o.Current() == "--format") s.Format = ParseFormat(o.Value(), false);
      else o.Unknown();
    }
    return s;
  }
  if (command == "read") {
    TReadArgs r;
    while (o.Next()) {
      if (o.Current() == "--base") r.Base = ParseCardBase(o.Value());
      else if (o.Current() == "--gain") r.Gain = ParseGain(o.Value());
      else if (o.Current() == "--rate") r.Rate = ParseRate(o.Value());
      else if (o.Current() == "--count") r.Count = ParseWhole(o.Value(), 1, 1'000'000'000, "--count");
      else if (o.Current() == "--format") r.Format = ParseFormat(o.Value(), true);
      else o.Unknown();
    }
    return r;
  }
  if (command == "coach") {
    TCoachArgs c;
    bool stepSeen = false;
    while (o.Next()) {
      if (o.Current() == "--base") c.Base = ParseCardBase(o.Value());
      else if (o.Current() == "--window") c.Window = ParseWindow(o.Value());
      else if (o.Current() == "--count") c.Count = ParseWhole(o.Value(), 1, 1'000'000'000, "--count");
      else if (o.Current() == "--format") c.Format = ParseFormat(o.Value(), false);
      else if (o.Operand(stepSeen)) c.Step = static_cast<int>(ParseWhole(o.Current(), 1, 6, "STEP"));
      else o.Unknown();
    }
    if (!stepSeen) throw EUsage("coach needs a STEP (1 to 6; the pots are set in 4, 5 and 6)");
    return c;
  }
  if (command == "record") {
    TRecordArgs r;
    while (o.Next()) {
      if (o.Current() == "--out") r.Out = o.Value();
      else if (o.Current() == "--base") r.Base = ParseCardBase(o.Value());
      else if (o.Current() == "--window") r.Window = ParseWindow(o.Value());
      else if (o.Current() == "--force") r.Force = true;
      else o.Unknown();
    }
    // --out is required, and an empty value such as --out "" is refused too.
    if (r.Out.empty()) throw EUsage("record needs --out FILE");
    return r;
  }
  // Reached only when the first word is neither a subcommand nor a help form.
  throw EUsage("unknown command '" + command + "' (setup, check, scan, read, coach or record; see rt16-4k --help)");
}

}  // namespace cli
