// rt16-4k: the card's setup, checks and readings on the command line, beside Settings and
// built from the same libraries. Run is the whole program minus the process around it, so
// tests call it with their own streams, machine files, environment and interrupt flag.
#pragma once

#include <csignal>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "KELTO32/PortIO.h"
#include "cli/Conflicts.h"

namespace cli {

class TAdministration;

enum TExitStatus {
  kDone = 0,          // a card answers (check, scan), or the work is done
  kNoCard = 1,        // no card answers, or the work failed (a file not written)
  kUsage = 2,         // bad arguments: nothing was done
  kNoPortAccess = 3,  // the port backend cannot reach ports
};

struct TContext {
  std::ostream& Out;
  std::ostream& Err;
  kelto32::TMachineFiles Files = kelto32::SystemMachineFiles();
  kelto32::TEnvironment Environment;
  const volatile std::sig_atomic_t* Interrupted = nullptr;  // set on Ctrl-C
  // The next key typed, without waiting: kNoKey when none is pending, kInputEnded once
  // standard input has ended. Empty: no keys at all.
  std::function<int()> NextKey;
  bool Terminal = false;  // standard output is a terminal: the coach redraws in place
  // What rt16-4k allow changes; the machine itself when null.
  TAdministration* Administration = nullptr;
};

constexpr int kNoKey = -1;
constexpr int kInputEnded = -2;

// Args without the program name.
int Run(const std::vector<std::string>& Args, TContext& Context);

}  // namespace cli
