// The real I/O ports of a Linux x86 PC. This process never holds I/O permission: every port
// access is a request to the port helper (rt16-4k-porthelper), a small program of its own
// that holds the permission and serves exactly the read of port 0x61 and the card's four
// registers at one base an administrator allowed and nothing claims (see HelperProtocol.h).
// A conversion at a card base is one request; the helper makes it.
//
// Ports are taken as the card's registers by their address: port P is offset P mod 8 of
// the base P - P mod 8. Reaching a register of another base moves this client's one base
// there first; a refused base reads 0xFF (nothing reachable answers) and drops writes, and
// its reason is reported once. Offsets 4 to 7 and ports outside 0x100-0x3FF, other than
// reading 0x61, never leave this process. A helper that does not answer in time, answers
// another request or goes away is reported once; from then on the ports read as without a
// driver.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "KELTO32/HelperProtocol.h"
#include "KELTO32/PortIO.h"

namespace kelto32 {

// The connection to one running helper.
class TPortHelperLink {
 public:
  virtual ~TPortHelperLink() = default;
  virtual bool Send(const helper::TRequest& Request) = 0;
  // The helper's next message; nullopt once it has gone, broke the protocol or kept silent.
  virtual std::optional<helper::TReply> Receive() = 0;
  // Why the last Send or Receive failed, in words that follow "the port helper".
  virtual std::string Failure() const { return "has gone"; }
};

// How long a client waits for the helper.
struct THelperDeadlines {
  int GreetingMs = 2000;  // from the start: it reads its list and the machine's claims first
  int ReplyMs = 1000;     // for each reply; the helper's own work is at most a few milliseconds
  int ExitMs = 500;       // after the client closes its end, before the helper is killed
};

// Starts the helper program at Path with one end of a socket pair and an empty environment.
// On failure returns nullptr and sets Why. The link's end waits for the helper to end, at
// most Deadlines.ExitMs, and then kills it.
std::unique_ptr<TPortHelperLink> StartPortHelper(const std::string& Path, std::string& Why,
                                                 const THelperDeadlines& Deadlines = {});

// Where the package installs the helper.
const char* InstalledPortHelper();

class THardwarePorts final : public TPortBackend {
 public:
  // Takes the helper's greeting: the real-port backend when the helper holds the ports, else
  // the driver-missing backend with the reason reported in one line.
  static std::unique_ptr<TPortBackend> Open(const TReport& Report, std::unique_ptr<TPortHelperLink> Link);
  // StartPortHelper, then Open.
  static std::unique_ptr<TPortBackend> Start(const TReport& Report, const std::string& HelperPath,
                                             const THelperDeadlines& Deadlines = {});

  // Moves this client's one base; "" when the helper accepted it, else the reason.
  std::string MoveBase(unsigned Base);
  std::optional<unsigned> Base() const { return FBase; }
  // The bases the helper serves, as it said in its greeting: those an administrator allowed
  // that nothing claims.
  const std::vector<unsigned>& Served() const { return FServed; }

  std::uint16_t Read(std::uint16_t Port) override;
  void Write(std::uint16_t Port, std::uint8_t Value) override;
  // One request at a card base; at any other base the reads and writes of the default.
  card::TRawConversion Convert(std::uint16_t Base) override;
  std::string Name() const override { return "hw"; }
  std::string Problem() const override { return FProblem; }

 private:
  THardwarePorts(const TReport& Report, std::unique_ptr<TPortHelperLink> Link)
      : FReport(Report), FLink(std::move(Link)) {}
  // Whether Port is a card register the helper will serve now, moving the base if needed.
  bool Reach(std::uint16_t Port, bool Write);
  std::optional<helper::TReply> Exchange(helper::TRequest Request);

  TReport FReport;
  std::unique_ptr<TPortHelperLink> FLink;
  std::optional<unsigned> FBase;
  std::vector<unsigned> FServed;
  std::optional<unsigned> FLastRefused;  // reported already
  std::uint8_t FSequence = 0;  // of the last request; 0 is the greeting's
  bool FLost = false;
  std::string FProblem;  // why the ports were lost, once they were
};

}  // namespace kelto32
