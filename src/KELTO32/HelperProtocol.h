// The messages between a client of the card's ports and the port helper, the one process
// that holds I/O permission. They travel over a SOCK_SEQPACKET socket pair, so each message
// arrives whole or not at all.
//
// The helper speaks first, once: a reply with sequence 0 whose status is Ok (it holds the
// ports and has dropped every privilege; data = the bases it serves, EncodeBases) or
// Unavailable with the reason as text, after which it ends. Then each request of exactly 5 bytes,
//   [operation, sequence, port low byte, port high byte, value],
// gets one reply, [status, sequence, data...], carrying the request's sequence number:
//   MoveBase  port = the card's base: one of the bases an administrator listed for the card
//             whose eight ports nothing in the machine claims. Refused (with the reason as
//             data) otherwise; the client keeps its earlier base, if any.
//   Read      port = 0x61, or base + 0..3 of the accepted base; data = the byte read.
//   Write     port = base + 1..3 of the accepted base, value = the byte to write; no data.
//   Convert   port = the accepted base: one conversion made inside the helper exactly as
//             ConvertWith (card/ConversionSteps.h) makes it; data = [finished, high, low,
//             the last status read].
// Any other request (wrong size, unknown operation, a port outside those) is a broken
// client: the helper ends without a reply.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "card/CardPorts.h"

namespace kelto32::helper {

constexpr std::uint16_t kSystemControlPort = 0x61;
using card::IsCardBase;
using card::kBaseStep;
using card::kFirstBase;
using card::kLastBase;
constexpr unsigned kWindow = 4;  // the card's registers: base + 0..3
constexpr std::size_t kRequestSize = 5;
constexpr std::size_t kMaxReplySize = 1024;  // status, sequence and at most 1022 bytes of data

enum class TOperation : std::uint8_t { MoveBase = 1, Read = 2, Write = 3, Convert = 4 };
enum class TStatus : std::uint8_t { Ok = 0, Refused = 1, Unavailable = 2 };

struct TRequest {
  TOperation Operation;
  std::uint16_t Port;
  std::uint8_t Value = 0;
  std::uint8_t Sequence = 0;  // set by the client's link; the reply carries it back
};

struct TReply {
  TStatus Status = TStatus::Ok;
  std::uint8_t Sequence = 0;
  std::string Data;  // the byte read, the conversion's three bytes, or the reason of a refusal

  std::uint8_t Byte(std::size_t Index) const {
    return Index < Data.size() ? static_cast<std::uint8_t>(Data[Index]) : 0;
  }
};

// The reason a base that is not a card address is refused.
std::string NotACardBase(unsigned Base);

// The bases of an Ok greeting: two bytes each, the low one first.
std::string EncodeBases(const std::vector<unsigned>& Bases);
std::vector<unsigned> DecodeBases(const std::string& Data);

std::array<std::uint8_t, kRequestSize> EncodeRequest(const TRequest& Request);
// nullopt for anything but a well-formed request.
std::optional<TRequest> ParseRequest(const std::uint8_t* Data, std::size_t Size);

// Data longer than fits is cut.
std::vector<std::uint8_t> EncodeReply(const TReply& Reply);
std::optional<TReply> ParseReply(const std::uint8_t* Data, std::size_t Size);

}  // namespace kelto32::helper
