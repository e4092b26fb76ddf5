// The command line of rt16-4k, checked whole before anything touches a port: each
// subcommand's options as values, or EUsage with one line that says what is wrong.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace cli {

class EUsage : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class TFormat { Text, Json, Csv };

// The input ranges the gain register selects, by the codes the wizard writes.
enum class TGain { Bipolar, Unipolar, X500 };
std::uint8_t GainCode(TGain Gain);        // card::TGainCode
const char* GainName(TGain Gain);         // "bipolar", "unipolar", "x500"
double GainVolts(TGain Gain, int Counts);  // the reading in volts on that range

constexpr unsigned kDefaultBase = 0x200;

struct TSetupArgs {
  std::string Typed;  // the address as typed
  std::optional<int> Irq;
  std::uint8_t SingleEnded = 0;  // bit n: channel n single-ended
  std::string Png;               // "": no sheet
  TFormat Format = TFormat::Text;
};

struct TCheckArgs {
  unsigned Base = kDefaultBase;
  bool Convert = false;
  TFormat Format = TFormat::Text;
};

struct TScanArgs {
  TFormat Format = TFormat::Text;
};

struct TReadArgs {
  unsigned Base = kDefaultBase;
  TGain Gain = TGain::Bipolar;
  double Rate = 10;                  // conversions per second
  std::optional<std::int64_t> Count;  // none: until interrupted
  TFormat Format = TFormat::Text;
};

struct TCoachArgs {
  int Step = 4;
  unsigned Base = kDefaultBase;
  int Window = 50;                    // conversions the statistics look at
  std::optional<std::int64_t> Count;  // none: until q or Ctrl-C
  TFormat Format = TFormat::Text;
};

struct TRecordArgs {
  std::string Out;  // the JSON record; the text report goes beside it
  unsigned Base = kDefaultBase;
  int Window = 50;
  bool Force = false;  // overwrite existing files
};

struct THelp {
  std::string Command;  // "" for the program's own help
};

using TArguments = std::variant<THelp, TSetupArgs, TCheckArgs, TScanArgs, TReadArgs, TCoachArgs, TRecordArgs>;

// Args without the program name.
TArguments ParseArguments(const std::vector<std::string>& Args);

// The help text of a subcommand ("" for the program's overview).
std::string HelpText(const std::string& Command);

// A card base address: hexadecimal (an optional 0x before it) from 100 to 3FF.
unsigned ParseAddress(const std::string& Text);

}  // namespace cli
