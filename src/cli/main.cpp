// rt16-4k: the process around cli::Run: the real streams, files and environment, and
// Ctrl-C turned into a flag so that a running read ends with its summary.
#include <csignal>
#include <cstdlib>
#include <iostream>

#include <unistd.h>

#include "cli/Cli.h"
#include "cli/Keys.h"
#include "vcl/Forms.h"

namespace {

volatile std::sig_atomic_t gInterrupted = 0;

void OnInterrupt(int) { gInterrupted = 1; }

}  // namespace

int main(int argc, char** argv) {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  cli::TStdinKeys keys;
  cli::TContext context{std::cout,
                        std::cerr,
                        kelto32::SystemMachineFiles(),
                        [](const char* Name) -> const char* { return std::getenv(Name); },
                        &gInterrupted,
                        [&keys] { return keys.Next(); },
                        isatty(STDOUT_FILENO) == 1};
  const int status = cli::Run({argv + 1, argv + argc}, context);
  std::cout.flush();
  vcl::Application->Shutdown();
  return status;
}
