/*
 * Holds the rules a port helper session serves under and answers its client's requests.
 * BaseRefusal and ClaimRefusal decide, in words, whether a base may be served. ServedBases keeps
 * the listed bases that have no refusal. A TPortHelperSession starts with no base, so it allows
 * only reads of the system control port until MoveBase has accepted one. After that, Handle parses
 * each request, checks the port against the current base's window, and runs it on FBus. It then
 * echoes the request's sequence number in the encoded reply.
 */
#include "porthelper/PortHelperSession.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "KELTO32/CardList.h"
#include "card/ConversionSteps.h"

namespace porthelper {

using namespace kelto32::helper;

namespace {

// Uppercase hexadecimal with a 0x prefix, so 768 gives "0x300".
std::string Hex(unsigned Value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", Value);
  return text;
}

// The listed bases joined by ", ", or "none" for an empty list.
std::string Allowed(const TSessionRules& Rules) {
  std::string list;
  for (unsigned base : Rules.Listed) list += (list.empty() ? "" : ", ") + Hex(base);
  return list.empty() ? "none" : list;
}

}  // namespace

// The checks run in order: a valid card base, then a base on the administrator's list, then a base
// free of machine claims. "" means the base may be served, and only the not-listed refusal carries
// the remedy for allowing a base.
std::string BaseRefusal(unsigned Base, const TSessionRules& Rules) {
  const std::string remedy = "; " + kelto32::HowToAllowABase(Rules.ListPath);
  if (!IsCardBase(Base)) return NotACardBase(Base) + " (allowed: " + Allowed(Rules) + ")";
  if (std::find(Rules.Listed.begin(), Rules.Listed.end(), Base) == Rules.Listed.end())
    return Hex(Base) + " is not a base an administrator has allowed for the card (allowed: " + Allowed(Rules) + ")" +
           remedy;
  const std::string claimed = ClaimRefusal(Base, Rules.Claims);
  if (claimed.empty()) return "";
  return claimed + "; the card needs another base (allowed: " + Allowed(Rules) + ")";
}

std::string ClaimRefusal(unsigned Base, const kelto32::TMachineClaims& Claims) {
  // The range covers kBaseStep ports from Base. Only the first claim that overlaps it is reported.
  const unsigned last = Base + kBaseStep - 1;
  const auto hits = kelto32::PortClaimsOver(Claims, Base, last);
  if (hits.empty()) return "";
  const kelto32::TClaimedRange& hit = hits.front();
  std::string reason = Hex(Base) + "-" + Hex(last) + " overlaps " + Hex(hit.First) + "-" + Hex(hit.Last) + " ";
  if (hit.Source == kelto32::kClassicSource)
    return reason + "(" + hit.Owner + "), assumed in use because the machine does not say which ports are claimed";
  return reason + "claimed by " + hit.Owner + " (found in " + hit.Source + ")";
}

// Keeps the list's order and drops each base that BaseRefusal refuses.
std::vector<unsigned> ServedBases(const TSessionRules& Rules) {
  std::vector<unsigned> served;
  for (unsigned base : Rules.Listed)
    if (BaseRefusal(base, Rules).empty()) served.push_back(base);
  return served;
}

TReply TPortHelperSession::MoveBase(unsigned Base) {
  // A refused base leaves FBase as it was, so an earlier accepted base stays in force.
  if (const std::string refusal = BaseRefusal(Base, FRules); !refusal.empty()) return {TStatus::Refused, 0, refusal};
  FBase = Base;
  return {};
}

TReply TPortHelperSession::Convert() {
  const card::TRawConversion raw = card::ConvertWith(*FBase, FBus.In, FBus.Out);
  // The reply data is four bytes: finished, high, low and status, each cut to its low 8 bits.
  return {TStatus::Ok, 0,
          {static_cast<char>(raw.Finished), static_cast<char>(raw.High & 0xFF), static_cast<char>(raw.Low & 0xFF),
           static_cast<char>(raw.Status & 0xFF)}};
}

bool TPortHelperSession::MayRead(std::uint16_t Port) const {
  // The system control port can be read before any base is set. The card's window can be read only
  // after MoveBase has accepted one.
  return Port == kSystemControlPort || (FBase && Port >= *FBase && Port < *FBase + kWindow);
}

bool TPortHelperSession::MayWrite(std::uint16_t Port) const {
  // Writes need a base and exclude both the base port itself and the system control port. Only the
  // window ports above the base can be written.
  return FBase && Port >= *FBase + 1 && Port < *FBase + kWindow;
}

// Returns nullopt for a request that does not parse or that names a port the session does not
// allow, and sends no reply for it. A refused MoveBase instead gets an encoded Refused reply.
std::optional<std::vector<std::uint8_t>> TPortHelperSession::Handle(const std::uint8_t* Data, std::size_t Size) {
  const std::optional<TRequest> request = ParseRequest(Data, Size);
  if (!request) return std::nullopt;
  TReply reply;
  switch (request->Operation) {
    case TOperation::MoveBase: reply = MoveBase(request->Port); break;
    case TOperation::Read:
      if (!MayRead(request->Port)) return std::nullopt;
      reply.Data.push_back(static_cast<char>(FBus.In(request->Port)));
      break;
    case TOperation::Write:
      if (!MayWrite(request->Port)) return std::nullopt;
      FBus.Out(request->Port, request->Value);
      break;
    case TOperation::Convert:
      // A conversion runs only at the base the session has accepted, named exactly.
      if (!FBase || request->Port != *FBase) return std::nullopt;
      reply = Convert();
      break;
  }
  // Set after the switch because MoveBase and Convert replace the whole reply.
  reply.Sequence = request->Sequence;
  return EncodeReply(reply);
}

}  // namespace porthelper
