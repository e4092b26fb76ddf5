// Port I/O for the card: InPortB and OutPortB over a backend chosen once, at the first
// call, from the environment variable KELTO32_BACKEND:
//   sim   a simulated RT16-4K card (the default), see SimulatedCard.h
//   hw    the real I/O ports of a Linux x86 PC through the port helper, see HardwarePorts.h;
//         KELTO32_HELPER names another helper program than the installed one
//   none  no port driver: every read gives 0xAA55, writes are dropped
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "card/ConversionSteps.h"

// Reads one byte from an I/O port; callers use the low 16 bits of the result. Without a
// port driver the result is 0xAA55. Port is taken modulo 65536, as the bus sees it.
int InPortB(int Port);
// Writes the byte Value (0 to 255) to an I/O port.
void OutPortB(int Port, int Value);

namespace kelto32 {

// The value every read gives when no port driver is present.
constexpr std::uint16_t kDriverMissing = card::kDriverMissingRead;

class TPortBackend {
 public:
  virtual ~TPortBackend() = default;
  virtual std::uint16_t Read(std::uint16_t Port) = 0;
  virtual void Write(std::uint16_t Port, std::uint8_t Value) = 0;
  virtual std::string Name() const = 0;
  // Why this backend cannot reach the card's ports, in words that follow "the card's ports
  // cannot be reached:"; "" while it can.
  virtual std::string Problem() const { return ""; }
  // One conversion at Base (card::ConvertWith over this backend's Read and Write). A backend
  // that can make it in one step overrides this, with the same result.
  virtual card::TRawConversion Convert(std::uint16_t Base) {
    return card::ConvertWith(
        Base, [this](std::uint16_t Port) { return Read(Port); },
        [this](std::uint16_t Port, std::uint8_t Value) { Write(Port, Value); });
  }
};

// The driver-missing case, with the reason there is no driver.
class TNoDriverPorts final : public TPortBackend {
 public:
  explicit TNoDriverPorts(std::string Why = "no port driver was asked for") : FWhy(std::move(Why)) {}
  std::uint16_t Read(std::uint16_t) override { return kDriverMissing; }
  void Write(std::uint16_t, std::uint8_t) override {}
  std::string Name() const override { return "none"; }
  std::string Problem() const override { return FWhy; }

 private:
  std::string FWhy;
};

using TEnvironment = std::function<const char*(const char* Name)>;
using TReport = std::function<void(const std::string& Line)>;

// Builds the backend that the environment asks for; problems (an unknown backend, a bad
// simulator setting, refused port access) are reported as one line each.
std::unique_ptr<TPortBackend> CreateBackend(const TEnvironment& Environment, const TReport& Report);

// The one line that says a simulated card answers, not a real one, or "" for any other
// backend. Every program that reads a card says it where its user looks.
std::string SimulationNotice(const TPortBackend& Backend);

// Also hands every later report of the backend in use (a refused base, a port helper that
// stopped answering) to Listener; they go to standard error either way. Empty: none.
void SetReportListener(TReport Listener);

// Installs a backend in place of the environment's choice (tests); nullptr makes the next
// call choose from the environment again.
void SetPortBackend(std::unique_ptr<TPortBackend> Backend);
// The backend in use, chosen from the environment at the first call; problems, and that
// the card is simulated, are said on standard error in one line each.
TPortBackend& CurrentBackend();

}  // namespace kelto32
