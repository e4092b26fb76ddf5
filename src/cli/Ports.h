// What the commands that reach the card share: opening the port backend (only after their
// arguments have been checked), saying what it gave, probing a base, pacing readings.
#pragma once

#include <chrono>
#include <csignal>
#include <optional>
#include <string>
#include <vector>

#include "card/ConversionSteps.h"
#include "cli/Options.h"
#include "cli/Cli.h"
#include "cli/Json.h"

namespace cli {

// The backend the environment asks for, installed for InPortB/OutPortB, and what it said.
struct TPortAccess {
  std::string Requested;             // KELTO32_BACKEND, "sim" when unset
  std::string Backend;               // the backend in use ("none" when access was refused)
  std::vector<std::string> Reports;  // its one-line reports (why access was refused, bad settings)
  bool Works() const { return Backend != "none"; }
};
TPortAccess OpenPorts(const kelto32::TEnvironment& Environment);
// OpenPorts for a command that needs the ports: its reports go to standard error, and
// without access one more line, "rt16-4k COMMAND: no port access (backend none)", and
// nothing is returned (the command ends with kNoPortAccess).
std::optional<TPortAccess> OpenPortsOrFail(const char* Command, TContext& Context);

// The access as JSON (requested, backend, port_access, reports) and as text lines.
TJson AccessJson(const TPortAccess& Access);
void PrintAccess(const TPortAccess& Access, std::ostream& Out);
TJson ConflictsJson(const std::vector<TConflict>& Conflicts);

// The read-only probe: the status register at Base; an empty bus reads FF.
struct TProbe {
  int Status = 0;
  bool Answers() const { return Status != 0xFF && Status != card::kDriverMissingRead; }
};
TProbe ProbeCard(unsigned Base);

// Summary of a run of readings, in volts.
struct TSummary {
  long Count = 0, Failed = 0;
  double Min = 0, Max = 0, Mean = 0, Sigma = 0;
};
TSummary Summarise(const std::vector<double>& Volts, long Failed);

// Sleeps until Deadline, in short slices so that Ctrl-C ends the wait at once.
void SleepUntil(std::chrono::steady_clock::time_point Deadline, const volatile std::sig_atomic_t* Interrupted);

}  // namespace cli
