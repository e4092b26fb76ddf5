/*
 * Keeps the fixed list of commands in the order help shows them and finds a command by exact name.
 * Help is either a command's own text or, for any other name, the general usage with one aligned
 * line per command.
 */
#include "cli/Command.h"

namespace cli {

extern const TCommand kSetupCommand, kCheckCommand, kScanCommand, kReadCommand, kCoachCommand, kRecordCommand,
    kAllowCommand;

const std::vector<const TCommand*>& Commands() {
  static const std::vector<const TCommand*> commands{&kSetupCommand, &kCheckCommand, &kScanCommand,
                                                     &kReadCommand,  &kCoachCommand, &kRecordCommand,
                                                     &kAllowCommand};
  return commands;
}

const TCommand* FindCommand(const std::string& Name) {
  for (const TCommand* c : Commands())
    if (Name == c->Name) return c;
  return nullptr;
}

std::string HelpText(const std::string& Name) {
  // An unknown or empty name falls through to the general help instead of failing.
  if (const TCommand* c = FindCommand(Name)) return c->Help;
  std::string text =
      "usage: rt16-4k <command> [options]\n"
      "\n"
      "Setup, checks and readings for the RT16-4K analog-input card.\n"
      "\n"
      "commands:\n";
  for (const TCommand* c : Commands()) {
    std::string synopsis = std::string(c->Name) + (*c->Operands ? " " : "") + c->Operands;
    // Pads name and operands to 16 columns, always leaving at least one space: "read <x>" is 8
    // characters and gets 8 spaces.
    synopsis.resize(std::max<std::size_t>(synopsis.size() + 1, 16), ' ');
    text += "  " + synopsis + c->Summary + "\n";
  }
  return text +
         "\n"
         "Run 'rt16-4k <command> --help' for a command's options. Port access comes from\n"
         "KELTO32_BACKEND (sim, hw, none), as for Settings.\n"
         "Exit status: 0 done (a card answers), 1 no card answers or the work failed,\n"
         "2 bad usage, 3 no port access.\n";
}

}  // namespace cli
