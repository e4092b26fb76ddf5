// The program's command line as a menu entry or a user gives it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Settings/Arguments.h"

namespace {

using settings::TAction;

// The Backend field is non-empty only with TAction::Run, and Problem only with TAction::Usage; in
// every other case they are expected to be empty strings.
struct TCase {
  const char* What;
  std::vector<std::string> Args;
  TAction Action;
  std::string Backend;  // with TAction::Run
  std::string Problem;  // with TAction::Usage
};

// Matching is exact: capitals, a single dash or a prefix of an option are rejected. The first word
// that decides the action wins, so help before a bad option gives Help, and the reverse gives
// Usage. The value of --backend comes after '=' or as the next word. An empty Backend with Run
// leaves the choice to KELTO32_BACKEND. Bare words, such as an environment assignment or a
// leftover %f, are unexpected arguments.
const TCase kCases[] = {
    {"nothing: the environment decides", {}, TAction::Run, "", ""},
    {"the menu's simulated card", {"--backend=sim"}, TAction::Run, "sim", ""},
    {"the menu's real card", {"--backend=hw"}, TAction::Run, "hw", ""},
    {"no driver, value as the next word", {"--backend", "none"}, TAction::Run, "none", ""},
    {"help", {"--help"}, TAction::Help, "", ""},
    {"short help", {"-h"}, TAction::Help, "", ""},
    {"version after a backend", {"--backend=hw", "--version"}, TAction::Version, "", ""},
    {"help decides before a later fault", {"--help", "--bogus"}, TAction::Help, "", ""},
    {"a fault decides before a later help", {"--bogus", "--help"}, TAction::Usage, "", "unknown option '--bogus'"},
    {"unknown backend", {"--backend=real"}, TAction::Usage, "", "unknown backend 'real' (valid: sim, hw, none)"},
    {"backend in capitals", {"--backend=HW"}, TAction::Usage, "", "unknown backend 'HW' (valid: sim, hw, none)"},
    {"empty backend", {"--backend="}, TAction::Usage, "", "unknown backend '' (valid: sim, hw, none)"},
    {"backend without its value", {"--backend"}, TAction::Usage, "", "--backend needs a value: sim, hw or none"},
    {"backend given twice", {"--backend=sim", "--backend=hw"}, TAction::Usage, "", "--backend is given more than once"},
    {"the old environment form", {"KELTO32_BACKEND=hw"}, TAction::Usage, "", "unexpected argument 'KELTO32_BACKEND=hw'"},
    {"a desktop's field code left in", {"%f"}, TAction::Usage, "", "unexpected argument '%f'"},
    {"a single dash option", {"-backend=hw"}, TAction::Usage, "", "unknown option '-backend=hw'"},
    {"a prefix of the option", {"--back=hw"}, TAction::Usage, "", "unknown option '--back=hw'"},
};

// SCOPED_TRACE labels each failure with the case's description, and EXPECT rather than ASSERT lets
// every case run even after one fails.
TEST(SettingsArguments, EachCommandLineGivesItsActionBackendAndProblem) {
  for (const TCase& c : kCases) {
    SCOPED_TRACE(c.What);
    const settings::TArguments a = settings::ParseArguments(c.Args);
    EXPECT_EQ(a.Action, c.Action);
    EXPECT_EQ(a.Backend, c.Backend);
    EXPECT_EQ(a.Problem, c.Problem);
  }
}

// The help text must mention each backend form, the environment variable, and the help and version
// options.
TEST(SettingsArguments, HelpNamesEveryOptionAndBackend) {
  const std::string help = settings::HelpText();
  for (const char* b : {"--backend=sim", "--backend=hw", "--backend=none", "KELTO32_BACKEND", "--help", "--version"})
    EXPECT_NE(help.find(b), std::string::npos) << b;
}

}  // namespace
