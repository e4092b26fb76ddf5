// The pieces of rt16-4k's command lines, checked whole before anything touches a port: each
// option's value, or EUsage with one line that says what is wrong.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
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

// The options after a command's name, walked one at a time. A command's parser asks for
// each option's value, its operand, or reports what it does not know.
class TOptions {
 public:
  TOptions(const std::vector<std::string>& Args, std::string Command) : FArgs(Args), FCommand(std::move(Command)) {}
  bool Next() { return ++FIndex < FArgs.size(); }
  const std::string& Current() const { return FArgs[FIndex]; }
  // The current argument is the command's own operand (the first one that is no option).
  bool Operand(bool& Seen) const;
  // The value after the current option; EUsage when there is none.
  std::string Value();
  // EUsage for the current argument: an unknown option or an unexpected operand.
  [[noreturn]] void Unknown() const;

 private:
  const std::vector<std::string>& FArgs;
  std::string FCommand;
  std::size_t FIndex = 0;  // the command's name
};

TFormat ParseFormat(const std::string& Text, bool CsvAllowed);
// A whole decimal number from Low to High, or EUsage naming What and, when given, an example
// of the accepted spelling ("--irq 5").
std::int64_t ParseWhole(const std::string& Text, std::int64_t Low, std::int64_t High, const std::string& What,
                        const std::string& Example = "");
// "0,7": the channels' bits.
std::uint8_t ParseChannels(const std::string& Text);
TGain ParseGain(const std::string& Text);
// Conversions per second, above 0 and at most 10000.
double ParseRate(const std::string& Text);
// The coach's window: how many conversions its statistics look at.
int ParseWindow(const std::string& Text);
// A card base for the commands that reach the card: the switch gives multiples of 8 only.
unsigned ParseCardBase(const std::string& Text);

// Text without a leading "0x" or "0X", the command line's hexadecimal prefix.
std::string WithoutHexPrefix(const std::string& Text);

// A card base address: hexadecimal (an optional 0x before it) from 100 to 3FF.
unsigned ParseAddress(const std::string& Text);

}  // namespace cli
