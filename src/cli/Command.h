// rt16-4k's commands, one entry each: its name, its line in the overview, its help, and the
// parser that turns its arguments into the work to do. Each command lives in one file of
// commands/, named after it, that defines its entry; Commands() lists them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "cli/Options.h"

namespace cli {

// What a command line asks for, checked whole: run it with the program's context.
using TWork = std::function<int(TContext& Context)>;

// The work of running Run on the arguments a command's parser gave.
template <class TArgs>
TWork Work(TArgs Args, int (*Run)(const TArgs&, TContext&)) {
  return [Args = std::move(Args), Run](TContext& Context) { return Run(Args, Context); };
}

struct TCommand {
  const char* Name;      // "setup"
  const char* Operands;  // after the name in the overview ("ADDRESS"), or ""
  const char* Summary;   // the overview's line
  const char* Help;      // rt16-4k NAME --help
  // Options stands on the command's name. EUsage when the arguments are wrong; nothing
  // has been done then.
  TWork (*Parse)(TOptions& Options);
};

// Every command, in the overview's order.
const std::vector<const TCommand*>& Commands();

// The command called Name, or nullptr.
const TCommand* FindCommand(const std::string& Name);

// The help of the command called Name; the program's overview for "" or a name it does not
// know.
std::string HelpText(const std::string& Name);

}  // namespace cli
