// The program's command line: which port backend to use, --help and --version. It is read
// before anything else, so that a wrong menu entry is one line on standard error and exit
// status 2, with or without a display.
#pragma once

#include <string>
#include <vector>

namespace settings {

// The installed command's name, as messages and the help text give it.
inline constexpr const char* kProgram = "rt16-4k-settings";
// Exit status of a command line the program does not understand.
constexpr int kUsage = 2;

enum class TAction { Run, Help, Version, Usage };

struct TArguments {
  TAction Action = TAction::Run;
  // "sim", "hw" or "none" from --backend; "" leaves the choice to KELTO32_BACKEND.
  std::string Backend;
  // With TAction::Usage: what is wrong, in words that follow "rt16-4k-settings: ".
  std::string Problem;
};

// Args are the arguments after the program's name. The first --help, --version or fault,
// read from the left, decides; --backend takes its value as --backend=hw or --backend hw.
TArguments ParseArguments(const std::vector<std::string>& Args);

std::string HelpText();
std::string VersionText();

}  // namespace settings
