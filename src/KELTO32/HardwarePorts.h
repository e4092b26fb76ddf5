// The real I/O ports of a Linux x86 PC. This process never holds I/O permission: every port
// access is a request to the port helper (rt16-4k-porthelper), a small program of its own
// that holds the permission and serves exactly the read of port 0x61 and the card's four
// registers at one base that no driver has claimed (see HelperProtocol.h).
//
// Ports are taken as the card's registers by their address: port P is offset P mod 8 of
// the base P - P mod 8. Reaching a register of another base moves this client's one base
// there first; a refused base reads 0xFF (nothing reachable answers) and drops writes, and
// its reason is reported once. Offsets 4 to 7 and ports outside 0x100-0x3FF, other than
// reading 0x61, never leave this process.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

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
};

// Starts the helper program at Path with one end of a socket pair and an empty environment.
// On failure returns nullptr and sets Why.
std::unique_ptr<TPortHelperLink> StartPortHelper(const std::string& Path, std::string& Why);

// Where the package installs the helper.
const char* InstalledPortHelper();

class THardwarePorts final : public TPortBackend {
 public:
  // Takes the helper's greeting: the real-port backend when the helper holds the ports, else
  // the driver-missing backend with the reason reported in one line.
  static std::unique_ptr<TPortBackend> Open(const TReport& Report, std::unique_ptr<TPortHelperLink> Link);
  // StartPortHelper, then Open.
  static std::unique_ptr<TPortBackend> Start(const TReport& Report, const std::string& HelperPath);

  // Moves this client's one base; "" when the helper accepted it, else the reason.
  std::string MoveBase(unsigned Base);
  std::optional<unsigned> Base() const { return FBase; }

  std::uint16_t Read(std::uint16_t Port) override;
  void Write(std::uint16_t Port, std::uint8_t Value) override;
  std::string Name() const override { return "hw"; }

 private:
  THardwarePorts(const TReport& Report, std::unique_ptr<TPortHelperLink> Link)
      : FReport(Report), FLink(std::move(Link)) {}
  // Whether Port is a card register the helper will serve now, moving the base if needed.
  bool Reach(std::uint16_t Port, bool Write);
  std::optional<helper::TReply> Exchange(const helper::TRequest& Request);

  TReport FReport;
  std::unique_ptr<TPortHelperLink> FLink;
  std::optional<unsigned> FBase;
  std::optional<unsigned> FLastRefused;  // reported already
  bool FLost = false;
};

}  // namespace kelto32
