/*
 * Chooses and keeps the process-wide port backend that InPortB and OutPortB go through. The
 * backend and the report listener live in function-local statics. CurrentBackend creates the
 * backend from the environment on first use and reports problems to standard error and to any
 * listener. SetPortBackend can replace the backend or clear it, which makes the next use choose
 * again.
 */
#include "KELTO32/PortIO.h"

#include <cstdio>
#include <cstdlib>

#include "KELTO32/HardwarePorts.h"
#include "KELTO32/SimulatedCard.h"

namespace kelto32 {

namespace {

std::unique_ptr<TPortBackend>& Installed() {
  static std::unique_ptr<TPortBackend> backend;
  return backend;
}

TReport& Listener() {
  static TReport listener;
  return listener;
}

}  // namespace

std::unique_ptr<TPortBackend> CreateBackend(const TEnvironment& Environment, const TReport& Report) {
  const char* chosen = Environment("KELTO32_BACKEND");
  // An unset or empty KELTO32_BACKEND falls back to the simulator.
  const std::string name = chosen && *chosen ? chosen : "sim";
  if (name == "sim") return TSimulatedCard::FromEnvironment(Environment, Report);
  if (name == "hw") {
    const char* helper = Environment("KELTO32_HELPER");
    // An empty KELTO32_HELPER counts as unset, so the installed helper program is used.
    return THardwarePorts::Start(Report, helper && *helper ? helper : InstalledPortHelper());
  }
  if (name == "none")
    return std::make_unique<TNoDriverPorts>(
        "KELTO32_BACKEND=none asks for no port driver (KELTO32_BACKEND=hw reaches the real card)");
  const std::string unknown = "unknown KELTO32_BACKEND '" + name + "' (valid: sim, hw, none)";
  // An unknown name is reported but not fatal: the program keeps running, and every read gives
  // kDriverMissing.
  Report("KELTO32: " + unknown + "; using none");
  return std::make_unique<TNoDriverPorts>(unknown);
}

std::string SimulationNotice(const TPortBackend& Backend) {
  const auto* card = dynamic_cast<const TSimulatedCard*>(&Backend);
  if (!card) return "";
  // Eight bytes hold up to seven hex digits and the terminator.
  char base[8];
  std::snprintf(base, sizeof base, "%X", card->Base());
  return std::string("KELTO32: a simulated RT16-4K card answers at ") + base +
         ", not a real one (KELTO32_BACKEND=hw reaches the real card)";
}

void SetReportListener(TReport Listener) { kelto32::Listener() = std::move(Listener); }

void SetPortBackend(std::unique_ptr<TPortBackend> Backend) { Installed() = std::move(Backend); }

TPortBackend& CurrentBackend() {
  if (!Installed()) {
    // The listener is looked up at each report rather than captured, so one set after the backend
    // exists still hears its later reports.
    const TReport toStandardError = [](const std::string& Line) {
      std::fprintf(stderr, "%s\n", Line.c_str());
      if (Listener()) Listener()(Line);
    };
    Installed() = CreateBackend([](const char* Name) { return std::getenv(Name); }, toStandardError);
    // Nobody should take the simulation for the card.
    if (const std::string notice = SimulationNotice(*Installed()); !notice.empty()) toStandardError(notice);
  }
  return *Installed();
}

}  // namespace kelto32

// The int port is cut to 16 bits, so 0x10061 reaches port 0x61.
int InPortB(int Port) { return kelto32::CurrentBackend().Read(static_cast<std::uint16_t>(Port)); }

void OutPortB(int Port, int Value) {
  // Value is cut to its low byte: 0x1FF writes 0xFF.
  kelto32::CurrentBackend().Write(static_cast<std::uint16_t>(Port), static_cast<std::uint8_t>(Value));
}
