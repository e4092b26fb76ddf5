// Bad command lines end with one line on standard error and status 2, before any port
// backend is chosen: nothing reaches a port.
#include <algorithm>

#include "CliFixture.h"
#include "cli/Command.h"

namespace {

// One row per bad command line, named after what is wrong with it.
struct UsageCase {
  const char* Name;
  std::vector<std::string> Args;
  // Only a substring is matched, so a row can check the key phrase without restating the whole
  // message.
  const char* Says;  // part of the one line on standard error
};

void PrintTo(const UsageCase& C, std::ostream* Os) { *Os << C.Name; }

// Combines the fixture's Run with a UsageCase parameter.
class Usage : public CliFixture, public ::testing::WithParamInterface<UsageCase> {};

// The environment lookup is what picks a port backend, so EnvironmentAsked staying false shows
// that parsing rejects the line before any backend exists.
TEST_P(Usage, OneLineStatusTwoAndNoPortBackend) {
  EXPECT_EQ(Run(GetParam().Args), cli::kUsage);
  EXPECT_EQ(Out.str(), "");
  EXPECT_NE(Err.str().find(GetParam().Says), std::string::npos) << Err.str();
  const std::string err = Err.str();
  // Exactly one newline, which means the error is a single line with no usage text after it.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_FALSE(EnvironmentAsked);
}

// AddressBeyond32Bits requires 0x1000000200 to be reported as out of range, even though its low 32
// bits, 0x200, would be in range. The IRQ rows bound the jumper values to 2 to 7, and the channel
// rows bound them to 0 to 7.
INSTANTIATE_TEST_SUITE_P(
    Cli, Usage,
    ::testing::Values(
        UsageCase{"NoCommand", {}, "no command"}, UsageCase{"UnknownCommand", {"frob"}, "unknown command 'frob'"},
        UsageCase{"SetupWithoutAddress", {"setup"}, "needs an ADDRESS"},
        UsageCase{"AddressNotHex", {"setup", "2g0"}, "'2g0' is not a hexadecimal address (such as 300 or 0x300)"},
        UsageCase{"AddressBelowRange", {"setup", "ff"}, "outside 100 to 3FF"},
        UsageCase{"AddressAboveRange", {"setup", "400"}, "outside 100 to 3FF"},
        UsageCase{"AddressBeyond32Bits", {"setup", "1000000200"}, "outside 100 to 3FF"},
        UsageCase{"IrqBelowJumpers", {"setup", "2a0", "--irq", "1"}, "--irq must be from 2 to 7"},
        UsageCase{"IrqAboveJumpers", {"setup", "2a0", "--irq", "8"}, "--irq must be from 2 to 7"},
        UsageCase{"IrqNotANumber", {"setup", "2a0", "--irq", "IRQ5"},
                  "--irq must be a whole number, not 'IRQ5' (such as --irq 5: the number of the IRQ to close on J1)"},
        UsageCase{"ChannelAboveSeven", {"setup", "2a0", "--se", "0,8"}, "a channel must be from 0 to 7"},
        UsageCase{"EmptyChannel", {"setup", "2a0", "--se", "0,,7"},
                  "a channel must be a whole number, not '' (such as --se 0,7: the single-ended channels, separated "
                  "by commas)"},
        UsageCase{"PngWithoutFile", {"setup", "2a0", "--png"}, "--png needs a value"},
        UsageCase{"SecondAddress", {"setup", "2a0", "300"}, "unexpected argument '300'"},
        UsageCase{"CsvForSetup", {"setup", "2a0", "--format", "csv"}, "unknown format 'csv'"},
        UsageCase{"BaseNotOnTheSwitch", {"check", "--base", "201"}, "multiple of 8"},
        UsageCase{"UnknownOption", {"scan", "--fast"}, "unknown option '--fast' for scan"},
        UsageCase{"UnknownGain", {"read", "--gain", "x10"}, "unknown gain 'x10'"},
        UsageCase{"NegativeCount", {"read", "--count", "-3"}, "--count must be from 1"},
        UsageCase{"CountWithTrailingLetters", {"read", "--count", "5x"}, "--count must be a whole number"},
        UsageCase{"RateZero", {"read", "--rate", "0"}, "--rate must be"},
        UsageCase{"RateNotANumber", {"read", "--rate", "fast"}, "--rate must be"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Every help form ends with kDone on standard output and reads no environment, so help works
// without port access.
TEST_F(CliFixture, HelpForTheProgramAndEachCommand) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--help"}, {"setup", "--help"}, {"check", "-h"}, {"help", "scan"}, {"read", "--help"}}) {
    EXPECT_EQ(Run(args), cli::kDone) << args[0];
    // rfind at position 0 tests that the text starts with the prefix.
    EXPECT_EQ(Out.str().rfind("usage: rt16-4k", 0), 0u) << Out.str();
    EXPECT_FALSE(EnvironmentAsked);
  }
}

}  // namespace

namespace {

// The table is the one place a command is named: its help, its line in the overview and
// its lookup come from its entry.
TEST_F(CliFixture, VersionIsOneLine) {
  // Version, like help, must not ask the environment for a backend.
  EXPECT_EQ(Run({"--version"}), cli::kDone);
  const std::string out = Out.str();
  EXPECT_EQ(out.rfind("rt16-4k ", 0), 0u);
  // One newline means a single line of output.
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
  EXPECT_FALSE(EnvironmentAsked);
}

// This walks the command table, so a command added there is checked without changing the test.
TEST(CommandTable, EachCommandHasItsHelpItsOverviewLineAndIsFoundByName) {
  const std::string overview = cli::HelpText("");
  for (const cli::TCommand* c : cli::Commands()) {
    // Each command's help has to start with its own usage line, followed by a space before the
    // operands.
    EXPECT_EQ(cli::HelpText(c->Name).rfind(std::string("usage: rt16-4k ") + c->Name + " ", 0), 0u) << c->Name;
    // Operands is a C string. When it is empty the overview line is just the name, otherwise the
    // name and a space.
    EXPECT_NE(overview.find(std::string("\n  ") + c->Name + (*c->Operands ? " " : "")), std::string::npos) << c->Name;
    EXPECT_EQ(cli::FindCommand(c->Name), c);
  }
  EXPECT_EQ(cli::FindCommand("frob"), nullptr);
  // An unknown name gets the overview, not an empty text.
  EXPECT_EQ(cli::HelpText("frob"), overview);
}

}  // namespace
