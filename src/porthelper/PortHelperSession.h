// What the port helper does with one client's messages, apart from the system: which bases
// it serves, which ports a request may reach, and when the client is cut off.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "KELTO32/HelperProtocol.h"
#include "KELTO32/MachineClaims.h"

namespace porthelper {

struct TPortBus {
  std::function<std::uint8_t(std::uint16_t Port)> In;
  std::function<void(std::uint16_t Port, std::uint8_t Value)> Out;
};

// What the helper learned before it dropped its privileges: the bases an administrator
// listed (ascending) and the machine's claims as they stood then.
struct TSessionRules {
  std::vector<unsigned> Listed;
  kelto32::TMachineClaims Claims;
  std::string ListPath;  // named in refusals
};

// Why Base may not be used, or "" when it may: not a card address, not listed, or its eight
// ports overlap a claim (naming the claim and where it was found).
std::string BaseRefusal(unsigned Base, const TSessionRules& Rules);

// Why the eight ports of the card base Base may not be used on this machine: the first claim
// they overlap and where it was found ("0x3F8-0x3FF overlaps 0x3F8-0x3FF claimed by serial
// port (found in /sys/bus/pnp)"), or "" when none.
std::string ClaimRefusal(unsigned Base, const kelto32::TMachineClaims& Claims);

// The listed bases that are free: the only card ports the kernel grants the helper.
std::vector<unsigned> ServedBases(const TSessionRules& Rules);

class TPortHelperSession {
 public:
  TPortHelperSession(TPortBus Bus, TSessionRules Rules) : FBus(std::move(Bus)), FRules(std::move(Rules)) {}

  // The encoded reply to one message, or nullopt when the message breaks the protocol and
  // the client is to be disconnected.
  std::optional<std::vector<std::uint8_t>> Handle(const std::uint8_t* Data, std::size_t Size);

  // The base accepted last, if any.
  std::optional<unsigned> Base() const { return FBase; }

 private:
  kelto32::helper::TReply MoveBase(unsigned Base);
  kelto32::helper::TReply Convert();
  bool MayRead(std::uint16_t Port) const;
  bool MayWrite(std::uint16_t Port) const;

  TPortBus FBus;
  TSessionRules FRules;
  std::optional<unsigned> FBase;
};

}  // namespace porthelper
