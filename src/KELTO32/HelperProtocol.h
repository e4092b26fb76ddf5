// The messages between a client of the card's ports and the port helper, the one process
// that holds I/O permission. They travel over a SOCK_SEQPACKET socket pair, so each message
// arrives whole or not at all.
//
// The helper speaks first, once: a reply whose status is Ok (it holds the ports and has
// dropped every privilege) or Unavailable with the reason as text, after which it ends.
// Then each request of exactly 4 bytes, [operation, port low byte, port high byte, value],
// gets one reply, [status, value, text...]:
//   MoveBase  port = the card's base: a multiple of 8 from 0x100 to 0x3F8 whose eight
//             ports no driver has claimed. Refused (with the reason) otherwise; the client
//             keeps its earlier base, if any.
//   Read      port = 0x61, or base + 0..3 of the accepted base; value = the byte read.
//   Write     port = base + 1..3 of the accepted base, value = the byte to write.
// Any other request (wrong size, unknown operation, a port outside those) is a broken
// client: the helper ends without a reply.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelto32::helper {

constexpr std::uint16_t kSystemControlPort = 0x61;
constexpr unsigned kFirstBase = 0x100;
constexpr unsigned kLastBase = 0x3F8;
constexpr unsigned kBaseStep = 8;
constexpr std::size_t kRequestSize = 4;
constexpr std::size_t kMaxReplySize = 256;  // status, value and at most 254 bytes of text

enum class TOperation : std::uint8_t { MoveBase = 1, Read = 2, Write = 3 };
enum class TStatus : std::uint8_t { Ok = 0, Refused = 1, Unavailable = 2 };

struct TRequest {
  TOperation Operation;
  std::uint16_t Port;
  std::uint8_t Value = 0;
};

struct TReply {
  TStatus Status = TStatus::Ok;
  std::uint8_t Value = 0;
  std::string Text;  // the reason of a refusal
};

// Whether Base is an address the card can be set to (a multiple of 8, 0x100 to 0x3F8).
bool IsCardBase(unsigned Base);
// The reason a base that is not a card address is refused.
std::string NotACardBase(unsigned Base);

std::array<std::uint8_t, kRequestSize> EncodeRequest(const TRequest& Request);
// nullopt for anything but a well-formed request.
std::optional<TRequest> ParseRequest(const std::uint8_t* Data, std::size_t Size);

// Text longer than fits is cut.
std::vector<std::uint8_t> EncodeReply(const TReply& Reply);
std::optional<TReply> ParseReply(const std::uint8_t* Data, std::size_t Size);

}  // namespace kelto32::helper
