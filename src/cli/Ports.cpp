/*
 * Helpers the card commands share. OpenPorts builds the backend KELTO32_BACKEND asks for and
 * installs it for InPortB/OutPortB, so it must run before ProbeCard or any conversion.
 * OpenPortsOrFail adds its reports and a failure line on standard error. The JSON and text
 * printers render the access and the conflicts, SleepUntil paces readings, and Summarise reduces
 * them.
 */
#include "cli/Ports.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "KELTO32/PortIO.h"
#include "card/CardPorts.h"
#include "cli/Json.h"

namespace cli {

TJson ConflictsJson(const std::vector<TConflict>& Conflicts) {
  TJson list = TJson::Array();
  for (const TConflict& c : Conflicts)
    list.Add(TJson::Object().Set("kind", c.Kind).Set("what", c.What).Set("source", c.Source));
  return list;
}

TJson AccessJson(const TPortAccess& Access) {
  TJson reports = TJson::Array();
  for (const std::string& r : Access.Reports) reports.Add(r);
  return TJson::Object()
      .Set("requested", Access.Requested)
      .Set("backend", Access.Backend)
      .Set("port_access", Access.Works())
      .Set("reports", std::move(reports));
}

void PrintAccess(const TPortAccess& Access, std::ostream& Out) {
  Out << "Backend: " << Access.Backend;
  // Shows a fallback, such as 'Backend: none (hw was asked for)'.
  if (Access.Backend != Access.Requested) Out << " (" << Access.Requested << " was asked for)";
  Out << "\nPort access: " << (Access.Works() ? "works" : "none") << "\n";
  for (const std::string& r : Access.Reports) Out << "  " << r << "\n";
}

TPortAccess OpenPorts(const kelto32::TEnvironment& Environment) {
  TPortAccess access;
  const char* requested = Environment("KELTO32_BACKEND");
  // An empty value counts as unset, just like a missing one.
  access.Requested = requested && *requested ? requested : "sim";
  // The callback collects each line CreateBackend reports while it chooses.
  auto backend = kelto32::CreateBackend(Environment, [&](const std::string& Line) { access.Reports.push_back(Line); });
  access.Backend = backend->Name();
  // Said with the backend's reports: on standard error for scripts, in check's and scan's output.
  if (const std::string notice = kelto32::SimulationNotice(*backend); !notice.empty()) access.Reports.push_back(notice);
  kelto32::SetPortBackend(std::move(backend));
  return access;
}

std::optional<TPortAccess> OpenPortsOrFail(const char* Command, TContext& Context) {
  TPortAccess access = OpenPorts(Context.Environment);
  for (const std::string& r : access.Reports) Context.Err << r << "\n";
  if (access.Works()) return access;
  Context.Err << "rt16-4k " << Command << ": no port access (backend " << access.Backend << ")\n";
  return std::nullopt;
}

void SleepUntil(std::chrono::steady_clock::time_point Deadline, const volatile std::sig_atomic_t* Interrupted) {
  using namespace std::chrono;
  // A null Interrupted never stops the wait; the flag is checked again after each slice.
  while (!(Interrupted && *Interrupted)) {
    const auto left = Deadline - steady_clock::now();
    if (left <= steady_clock::duration::zero()) return;
    // Slices of at most 20 ms. An early wake from nanosleep just loops and measures the time left
    // again.
    const auto slice = std::min<steady_clock::duration>(left, milliseconds(20));
    const auto ns = duration_cast<nanoseconds>(slice).count();
    timespec t{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
    nanosleep(&t, nullptr);
  }
}

// Only reads the status port of the card at Base; no port is written.
TProbe ProbeCard(unsigned Base) { return {InPortB(card::CardPort(Base, card::kStatus)) & 0xFFFF}; }



TSummary Summarise(const std::vector<double>& Volts, long Failed) {
  TSummary s;
  s.Count = static_cast<long>(Volts.size());
  s.Failed = Failed;
  if (Volts.empty()) return s;
  s.Min = s.Max = Volts.front();
  double sum = 0;
  for (double v : Volts) {
    s.Min = std::min(s.Min, v);
    s.Max = std::max(s.Max, v);
    sum += v;
  }
  s.Mean = sum / s.Count;
  double squares = 0;
  for (double v : Volts) squares += (v - s.Mean) * (v - s.Mean);
  // The sample deviation divides by Count - 1: readings 1, 2, 3 give mean 2, squares 2, sigma 1; a
  // single reading gives 0.
  s.Sigma = s.Count > 1 ? std::sqrt(squares / (s.Count - 1)) : 0;
  return s;
}


}  // namespace cli
