// Program entry: the command line, the main window from its form data, then the message loop.
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "KELTO32/PortIO.h"
#include "Settings/Arguments.h"
#include "template/MainForm.h"

int main(int argc, char** argv) {
  using settings::kProgram;
  const settings::TArguments args = settings::ParseArguments(std::vector<std::string>(argv + (argc > 0), argv + argc));
  switch (args.Action) {
    case settings::TAction::Usage:
      std::fprintf(stderr, "%s: %s (see %s --help)\n", kProgram, args.Problem.c_str(), kProgram);
      return settings::kUsage;
    case settings::TAction::Help: std::fputs(settings::HelpText().c_str(), stdout); return 0;
    case settings::TAction::Version: std::fputs(settings::VersionText().c_str(), stdout); return 0;
    case settings::TAction::Run: break;
  }
  // The port layer reads its choice at the first port access, long after this.
  if (!args.Backend.empty()) setenv("KELTO32_BACKEND", args.Backend.c_str(), 1);

  std::string why;
  if (!vcl::DisplayAvailable(why)) {
    // The command as it was typed: the installed name, or a path into a build tree.
    std::fprintf(stderr, "%s: %s; start it on a desktop, or headless with: xvfb-run -a %s\n", kProgram, why.c_str(),
                 argc > 0 && argv[0][0] ? argv[0] : kProgram);
    return 1;
  }
  if (const std::string note = vcl::PreferX11OnWayland(); !note.empty())
    std::fprintf(stderr, "%s: %s\n", kProgram, note.c_str());
  vcl::Application->Initialize();
  vcl::Application->CreateForm(MainForm);  // a failure has been reported in a message box
  const bool started = MainForm != nullptr;
  // From here on, what goes wrong with the card's ports (the start-up warning has said what
  // went wrong before) reaches the window once, in words, and not only standard error.
  kelto32::SetReportListener([](const std::string& Line) {
    const std::string prefix = "KELTO32: ";
    const std::string text = Line.rfind(prefix, 0) == 0 ? Line.substr(prefix.size()) : Line;
    vcl::Application->HandleException(std::runtime_error("The RT16-4K card's ports: " + text + "."));
  });
  vcl::Application->Run();
  kelto32::SetReportListener({});  // the window is going: reports go to standard error only
  vcl::Application->Shutdown();
  return started ? 0 : 1;
}
