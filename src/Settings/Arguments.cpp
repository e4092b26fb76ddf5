/*
 * Reads the arguments from left to right into a TArguments. --help and --version return at once,
 * and any fault returns a Usage result with its message. Each --backend value must be one of the
 * three names in kBackends and may be given only once. Also builds the help text and the version
 * text.
 */
#include "Settings/Arguments.h"

#include <array>

namespace settings {

namespace {

constexpr std::array<const char*, 3> kBackends = {"sim", "hw", "none"};

bool IsBackend(const std::string& Name) {
  for (const char* b : kBackends)
    if (Name == b) return true;
  return false;
}

TArguments Fault(std::string Problem) { return {TAction::Usage, "", std::move(Problem)}; }

}  // namespace

TArguments ParseArguments(const std::vector<std::string>& Args) {
  TArguments result;
  const std::string option = "--backend";
  for (std::size_t i = 0; i < Args.size(); ++i) {
    const std::string& arg = Args[i];
    // Returning here means a fault later on the line is never reported, while a fault earlier on
    // the line has already returned.
    if (arg == "--help" || arg == "-h") return {TAction::Help, "", ""};
    if (arg == "--version") return {TAction::Version, "", ""};
    std::string value;
    if (arg == option) {
      // A trailing --backend has no value to take, so {"--backend"} is a fault. {"--backend",
      // "hw"} consumes both arguments and the loop then continues past the value.
      if (i + 1 == Args.size()) return Fault("--backend needs a value: sim, hw or none");
      value = Args[++i];
    } else if (arg.rfind(option + "=", 0) == 0) {
      value = arg.substr(option.size() + 1);
    } else if (!arg.empty() && arg[0] == '-') {
      return Fault("unknown option '" + arg + "'");
    } else {
      return Fault("unexpected argument '" + arg + "'");
    }
    if (!IsBackend(value)) return Fault("unknown backend '" + value + "' (valid: sim, hw, none)");
    // The name is checked first, so "--backend=hw --backend=x" reports the unknown backend.
    // Repeating the same valid value is still a fault.
    if (!result.Backend.empty()) return Fault("--backend is given more than once");
    result.Backend = value;
  }
  return result;
}

std::string HelpText() {
  return std::string("Usage: ") + kProgram + " [--backend=sim|hw|none]\n" +
         "Set up and calibrate the RT16-4K analog-input card on a desktop.\n"
         "\n"
         "  --backend=sim   a simulated card, on any machine (the default)\n"
         "  --backend=hw    the card in this PC, through the port helper; an administrator\n"
         "                  must have allowed the card's base first\n"
         "  --backend=none  no port driver: the program warns at start\n"
         "  --help          this text\n"
         "  --version       the program's version\n"
         "\n"
         "--backend takes the place of the environment variable KELTO32_BACKEND.\n"
         "See " + kProgram + "(1) and rt16-4k(1).\n";
}

std::string VersionText() { return std::string(kProgram) + " " + SETTINGS_VERSION + "\n"; }

}  // namespace settings
