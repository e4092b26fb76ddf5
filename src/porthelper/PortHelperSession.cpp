#include "porthelper/PortHelperSession.h"

#include <cstdio>
#include <string>

namespace porthelper {

using namespace kelto32::helper;

namespace {

std::string Hex(unsigned Value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", Value);
  return text;
}

}  // namespace

std::string BaseRefusal(unsigned Base, const kelto32::TClaimedPorts& Claimed) {
  if (!IsCardBase(Base)) return NotACardBase(Base);
  const unsigned last = Base + kBaseStep - 1;
  const auto hits = kelto32::Overlapping(kelto32::RangesToKeepClear(Claimed), Base, last);
  if (hits.empty()) return "";
  const kelto32::TClaimedRange& hit = hits.front();
  std::string reason = Hex(Base) + "-" + Hex(last) + " overlaps " + Hex(hit.First) + "-" + Hex(hit.Last) + " ";
  if (Claimed.Known) return reason + "claimed by " + hit.Owner;
  return reason + "(" + hit.Owner + "), assumed in use because the kernel hides its port list from the helper";
}

TReply TPortHelperSession::MoveBase(unsigned Base) {
  if (const std::string refusal = BaseRefusal(Base, FBus.Claimed()); !refusal.empty())
    return {TStatus::Refused, 0, refusal};
  FBase = Base;
  return {};
}

bool TPortHelperSession::MayRead(std::uint16_t Port) const {
  return Port == kSystemControlPort || (FBase && Port >= *FBase && Port <= *FBase + 3);
}

bool TPortHelperSession::MayWrite(std::uint16_t Port) const {
  return FBase && Port >= *FBase + 1 && Port <= *FBase + 3;
}

std::optional<std::vector<std::uint8_t>> TPortHelperSession::Handle(const std::uint8_t* Data, std::size_t Size) {
  const std::optional<TRequest> request = ParseRequest(Data, Size);
  if (!request) return std::nullopt;
  switch (request->Operation) {
    case TOperation::MoveBase: return EncodeReply(MoveBase(request->Port));
    case TOperation::Read:
      if (!MayRead(request->Port)) return std::nullopt;
      return EncodeReply({TStatus::Ok, FBus.In(request->Port), ""});
    case TOperation::Write:
      if (!MayWrite(request->Port)) return std::nullopt;
      FBus.Out(request->Port, request->Value);
      return EncodeReply({});
  }
  return std::nullopt;
}

}  // namespace porthelper
