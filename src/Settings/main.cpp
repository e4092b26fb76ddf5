// Program entry: the main window from its form data, then the message loop.
#include <cstdio>
#include <stdexcept>
#include <string>

#include "KELTO32/PortIO.h"
#include "template/MainForm.h"

int main() {
  std::string why;
  if (!vcl::DisplayAvailable(why)) {
    std::fprintf(stderr, "Settings: %s; start it on a desktop, or headless with: xvfb-run -a %s\n",
                 why.c_str(), "build/src/Settings/Settings");
    return 1;
  }
  if (const std::string note = vcl::PreferX11OnWayland(); !note.empty())
    std::fprintf(stderr, "Settings: %s\n", note.c_str());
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
