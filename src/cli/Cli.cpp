/*
 * Runs one command line: parses it into help text or a piece of work, reports a usage error with
 * status 2 before anything has run, then prints the help or performs the work, and turns standard
 * output that fails to flush into status 1, whatever the work returned.
 */
#include "cli/Cli.h"

#include <cerrno>
#include <cstring>
#include <optional>

#include "cli/Command.h"

namespace cli {

namespace {

// "setup, check, scan, read, coach or record"
std::string CommandNames() {
  std::string names;
  const auto& all = Commands();
  for (std::size_t i = 0; i < all.size(); ++i)
    names += std::string(i == 0 ? "" : i + 1 == all.size() ? " or " : ", ") + all[i]->Name;
  return names;
}

bool AsksForHelp(const std::string& Arg) { return Arg == "--help" || Arg == "-h"; }

}  // namespace

int Run(const std::vector<std::string>& Args, TContext& Context) {
  std::optional<std::string> help;
  TWork work;
  try {
    if (Args.empty()) throw EUsage("no command given (" + CommandNames() + "; see rt16-4k --help)");
    const std::string& name = Args[0];
    if (name == "--version") {
      help = std::string("rt16-4k ") + SETTINGS_VERSION + "\n";
    } else if (AsksForHelp(name) || name == "help") {
      help = HelpText(Args.size() > 1 ? Args[1] : "");
    } else {
      // A --help or -h anywhere after the command name turns the run into that command's help, so
      // "read --base 300 -h" prints read's help and reads nothing.
      for (const std::string& a : Args)
        if (AsksForHelp(a)) help = HelpText(name);
    }
    if (!help) {
      const TCommand* command = FindCommand(name);
      if (!command) throw EUsage("unknown command '" + name + "' (" + CommandNames() + "; see rt16-4k --help)");
      TOptions options(Args, name);
      work = command->Parse(options);
    }
  } catch (const EUsage& E) {
    Context.Err << "rt16-4k: " << E.what() << "\n";
    return kUsage;
  }
  // Starts at kNoCard so that an exception thrown by the work leaves status 1.
  int status = kNoCard;
  try {
    if (help)
      Context.Out << *help;
    status = help ? kDone : work(Context);
  } catch (const std::exception& E) {
    Context.Err << "rt16-4k: " << E.what() << "\n";
  }
  // Output that never arrived is a failure, whatever the command found: a full disk, a
  // closed pipe.
  errno = 0;
  if (!Context.Out.flush()) {
    Context.Err << "rt16-4k: the output could not be written" << (errno ? std::string(" (") + std::strerror(errno) + ")" : "")
                << "\n";
    return kNoCard;
  }
  return status;
}

}  // namespace cli
