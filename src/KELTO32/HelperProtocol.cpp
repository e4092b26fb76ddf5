/*
 * Packs and unpacks the messages of the helper link: the fixed five-byte request, the reply of
 * status, sequence and data, and the greeting's list of bases as little-endian pairs. The parsers
 * return nullopt instead of a message for a null buffer, a wrong size, or an unknown operation or
 * status, so the caller decides what a broken peer means.
 */
#include "KELTO32/HelperProtocol.h"

#include <algorithm>
#include <cstdio>

namespace kelto32::helper {

std::string NotACardBase(unsigned Base) {
  char text[96];
  // 96 bytes hold the sentence with any unsigned value in hex; for example, 0x105 gives "0x105 is
  // not a card address (...)".
  std::snprintf(text, sizeof text, "0x%X is not a card address (a multiple of 8 from 0x100 to 0x3F8)", Base);
  return text;
}

std::string EncodeBases(const std::vector<unsigned>& Bases) {
  std::string data;
  for (unsigned base : Bases) {
    // Only the low 16 bits of each base are kept, low byte first, so 0x3F8 becomes the bytes F8
    // 03.
    data.push_back(static_cast<char>(base & 0xFF));
    data.push_back(static_cast<char>((base >> 8) & 0xFF));
  }
  return data;
}

std::vector<unsigned> DecodeBases(const std::string& Data) {
  std::vector<unsigned> bases;
  // A trailing odd byte is dropped rather than read as half a base.
  for (std::size_t i = 0; i + 1 < Data.size(); i += 2)
    bases.push_back(static_cast<std::uint8_t>(Data[i]) | (static_cast<std::uint8_t>(Data[i + 1]) << 8u));
  return bases;
}

std::array<std::uint8_t, kRequestSize> EncodeRequest(const TRequest& Request) {
  return {static_cast<std::uint8_t>(Request.Operation), Request.Sequence,
          static_cast<std::uint8_t>(Request.Port & 0xFF), static_cast<std::uint8_t>(Request.Port >> 8),
          Request.Value};
}

std::optional<TRequest> ParseRequest(const std::uint8_t* Data, std::size_t Size) {
  if (Data == nullptr || Size != kRequestSize) return std::nullopt;
  const auto operation = static_cast<TOperation>(Data[0]);
  // The operation is checked against the four known values, so a byte such as 0 or 5 never becomes
  // a TOperation.
  if (operation != TOperation::MoveBase && operation != TOperation::Read && operation != TOperation::Write &&
      operation != TOperation::Convert)
    return std::nullopt;
  // The port is rebuilt low byte first; the sequence travels at byte 1 but is the last field of
  // TRequest.
  return TRequest{operation, static_cast<std::uint16_t>(Data[2] | (Data[3] << 8)), Data[4], Data[1]};
}

std::vector<std::uint8_t> EncodeReply(const TReply& Reply) {
  // At most kMaxReplySize - 2 = 1022 data bytes fit after the status and sequence; longer data is
  // cut without notice.
  const std::size_t data = std::min(Reply.Data.size(), kMaxReplySize - 2);
  std::vector<std::uint8_t> bytes(2 + data);
  bytes[0] = static_cast<std::uint8_t>(Reply.Status);
  bytes[1] = Reply.Sequence;
  std::copy_n(Reply.Data.begin(), data, bytes.begin() + 2);
  return bytes;
}

std::optional<TReply> ParseReply(const std::uint8_t* Data, std::size_t Size) {
  // A status above Unavailable (2) is unknown, and the size bound matches the largest reply
  // EncodeReply builds.
  if (Data == nullptr || Size < 2 || Size > kMaxReplySize || Data[0] > static_cast<std::uint8_t>(TStatus::Unavailable))
    return std::nullopt;
  return TReply{static_cast<TStatus>(Data[0]), Data[1], std::string(Data + 2, Data + Size)};
}

}  // namespace kelto32::helper
