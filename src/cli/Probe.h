// The commands that reach the card: check (one base), scan (every base), read (readings).
// Each opens the port backend only after its arguments have been checked.
#pragma once

#include <chrono>
#include <csignal>
#include <optional>
#include <string>
#include <vector>

#include "card/ConversionSteps.h"
#include "cli/Arguments.h"
#include "cli/Cli.h"

namespace cli {

// The backend the environment asks for, installed for InPortB/OutPortB, and what it said.
struct TPortAccess {
  std::string Requested;             // KELTO32_BACKEND, "sim" when unset
  std::string Backend;               // the backend in use ("none" when access was refused)
  std::vector<std::string> Reports;  // its one-line reports (why access was refused, bad settings)
  bool Works() const { return Backend != "none"; }
};
TPortAccess OpenPorts(const kelto32::TEnvironment& Environment);

// The read-only probe: the status register at Base; an empty bus reads FF.
struct TProbe {
  int Status = 0;
  bool Answers() const { return Status != 0xFF && Status != card::kDriverMissingRead; }
};
TProbe ProbeCard(unsigned Base);

int Check(const TCheckArgs& Args, TContext& Context);
int Scan(const TScanArgs& Args, TContext& Context);
int Read(const TReadArgs& Args, TContext& Context);

// Summary of a run of readings, in volts.
struct TSummary {
  long Count = 0, Failed = 0;
  double Min = 0, Max = 0, Mean = 0, Sigma = 0;
};
TSummary Summarise(const std::vector<double>& Volts, long Failed);

// Sleeps until Deadline, in short slices so that Ctrl-C ends the wait at once.
void SleepUntil(std::chrono::steady_clock::time_point Deadline, const volatile std::sig_atomic_t* Interrupted);

}  // namespace cli
