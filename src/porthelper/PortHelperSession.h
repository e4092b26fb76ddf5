// What the port helper does with one client's messages, apart from the system: which ports
// a request may reach, which base a client may move to, and when the client is cut off.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "KELTO32/ClaimedPorts.h"
#include "KELTO32/HelperProtocol.h"

namespace porthelper {

struct TPortBus {
  std::function<std::uint8_t(std::uint16_t Port)> In;
  std::function<void(std::uint16_t Port, std::uint8_t Value)> Out;
  // The current text of /proc/ioports as this process may read it.
  std::function<kelto32::TClaimedPorts()> Claimed;
};

class TPortHelperSession {
 public:
  explicit TPortHelperSession(TPortBus Bus) : FBus(std::move(Bus)) {}

  // The encoded reply to one message, or nullopt when the message breaks the protocol and
  // the client is to be disconnected.
  std::optional<std::vector<std::uint8_t>> Handle(const std::uint8_t* Data, std::size_t Size);

  // The base accepted last, if any.
  std::optional<unsigned> Base() const { return FBase; }

 private:
  kelto32::helper::TReply MoveBase(unsigned Base);
  bool MayRead(std::uint16_t Port) const;
  bool MayWrite(std::uint16_t Port) const;

  TPortBus FBus;
  std::optional<unsigned> FBase;
};

// Why Base may not be used, or "" when it may: not a card address, or its eight ports
// overlap a claimed range. When the kernel hides the addresses, the classic PC devices are
// taken as claimed.
std::string BaseRefusal(unsigned Base, const kelto32::TClaimedPorts& Claimed);

}  // namespace porthelper
