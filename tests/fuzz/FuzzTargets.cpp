/*
 * Fuzz entry points that each feed raw bytes to one parser or port-helper session and hold the
 * result to invariants through Check, which prints the broken rule and aborts so the run records a
 * crash. Several spend the first byte on a setting, such as a switch count, and pass the rest as
 * text. Each catches only the exception its code treats as a rejection, so any other exception
 * escapes as a failure.
 */
#include "FuzzTargets.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "SetupCtrls/BaseAddress.h"
#include "porthelper/PortHelperSession.h"
#include "SetupCtrls/DipSwitch.h"
#include "vcl/FormData.h"
#include "vcl/Forms.h"
#include "vcl/Graphics.h"
#include "vcl/SysUtils.h"

using namespace vcl;
using namespace setupctrls;

namespace fuzz {

namespace {

void Check(bool Ok, const char* What) {
  if (!Ok) {
    std::fprintf(stderr, "invariant broken: %s\n", What);
    std::abort();
  }
}

std::string Text(const std::uint8_t* Data, std::size_t Size) {
  return std::string(reinterpret_cast<const char*>(Data), Size);
}

class TFuzzForm : public TForm {
  VCL_CLASS_NAME(TFuzzForm)
 public:
  using TForm::TForm;
  void Handler(TObject*) {}
};

}  // namespace

void BaseAddressText(const std::uint8_t* Data, std::size_t Size) {
  TBaseAddress ba(nullptr);
  // The first byte gives 0 to 15 switches. Data + (Size > 0) skips that byte only when there is
  // one.
  if (Size > 0) ba.SetNumSwitches(Data[0] % 16);
  const std::string before = ba.BaseAddressStr();
  try {
    ba.SetBaseAddressStr(Text(Data + (Size > 0), Size - (Size > 0)));
  } catch (const EConvertError&) {
    // A rejected text must leave the stored address as it was.
    Check(ba.BaseAddressStr() == before, "a failed conversion stored something");
  }
  // N switches stand for address lines A(10-N) to A9: below 400h, in steps of 2^(10-N).
  const int lowest = std::max(10 - ba.NumSwitches(), 0);
  // With 7 switches, lowest is 3, so the address must be a multiple of 8 below 400h, as 2A0 is.
  Check(ba.Address() < 0x400 && ba.Address() % (1u << lowest) == 0, "address bits outside the switches");
  Check(ba.BaseAddressStr() == IntToHex(ba.Address(), 1), "string and address differ");
}

void BinaryValueText(const std::uint8_t* Data, std::size_t Size) {
  TDipSwitch dip(nullptr);
  // Gives 1 to 40 switches, more than the 32 bits v holds, so characters for bits 32 and up add
  // nothing to v.
  if (Size > 0) dip.SetNumSwitches(Data[0] % 40 + 1);
  dip.SetBinaryValueStr(Text(Data + (Size > 0), Size - (Size > 0)));
  const std::string& s = dip.BinaryValueStr();
  Check(static_cast<int>(s.size()) == dip.NumSwitches(), "string length is not the switch count");
  std::uint32_t v = 0;
  for (std::size_t k = 0; k < s.size(); ++k) {
    Check(s[k] == '0' || s[k] == '1', "a character other than 0 or 1");
    // The leftmost character is the highest bit, so 101 spells 5.
    const std::size_t bit = s.size() - 1 - k;
    if (s[k] == '1' && bit < 32) v |= 1u << bit;
  }
  Check(v == dip.Value(), "value is not what the string spells");
}

void HexAddress(const std::uint8_t* Data, std::size_t Size) {
  const std::string text = Text(Data, Size);
  try {
    // With a $ prefix, any text accepted must be bare hex digits that strtoull reads to the same
    // number.
    const std::uint32_t v = static_cast<std::uint32_t>(StrToInt("$" + text));
    Check(!text.empty() && text.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos,
          "accepted a text that is no hexadecimal number");
    Check(std::strtoull(text.c_str(), nullptr, 16) == v, "converted to another number");
  } catch (const EConvertError& e) {
    // A rejection must quote the text with its $.
    Check(e.Message() == "'$" + text + "' is not a valid integer value", "wrong conversion message");
  }
}

VCL_REGISTER_CLASS(TFuzzForm, TForm, {}, false, {VCL_METHOD(TFuzzForm, Handler)});

void FormData(const std::uint8_t* Data, std::size_t Size) {
  TFuzzForm form(nullptr);
  try {
    // The first write may differ from the fuzzed text. The check is only that the written text
    // reads and writes back unchanged.
    ReadFormData(&form, Text(Data, Size), "fuzz");
    // What was read writes back and reads again to the same text.
    const std::string written = WriteFormData(&form);
    TFuzzForm again(nullptr);
    ReadFormData(&again, written, "written");
    Check(WriteFormData(&again) == written, "form data did not read back the same");
  } catch (const Exception&) {
  }
}

void JpegBytes(const std::uint8_t* Data, std::size_t Size) {
  TJPEGImage jpeg;
  try {
    jpeg.LoadFromBytes(Data, Size);
    Check(jpeg.Width() > 0 && jpeg.Height() > 0, "an empty picture decoded");
  } catch (const EInvalidGraphic&) {
  }
}

void PortHelperRequests(const std::uint8_t* Data, std::size_t Size) {
  // Four bases and two claims, on 1F0-1F7 and 3F8-3FF. Any base the session accepts must appear in
  // ServedBases of these rules.
  const porthelper::TSessionRules rules{{0x1F0, 0x200, 0x300, 0x3F8},
                                        {{{0x1F0, 0x1F7, "ata_piix", kelto32::kIoPortsSource},
                                          {0x3F8, 0x3FF, "serial", kelto32::kIoPortsSource}},
                                         {}},
                                        "cards.conf"};
  const std::vector<unsigned> served = porthelper::ServedBases(rules);
  porthelper::TPortHelperSession* current = nullptr;
  // current is set after the session exists and before the first Handle, so the bus callbacks read
  // the session they serve.
  auto base = [&] { return current->Base(); };
  porthelper::TPortBus bus{[&](std::uint16_t Port) {
                             Check(Port == 0x61 || (base() && Port >= *base() && Port <= *base() + 3),
                                   "the helper reads only 0x61 and the base's four registers");
                             return std::uint8_t{0xFF};
                           },
                           [&](std::uint16_t Port, std::uint8_t) {
                             Check(base() && Port >= *base() + 1 && Port <= *base() + 3,
                                   "the helper writes only offsets 1 to 3 of the base");
                           }};
  porthelper::TPortHelperSession session(bus, rules);
  current = &session;
  while (Size > 0) {
    // A request is one byte whose value mod 8 gives the length, capped by what remains, followed
    // by that many bytes. A first byte of 0x0A takes the next two bytes.
    const std::size_t length = std::min<std::size_t>(Data[0] % 8, Size - 1);
    const auto reply = session.Handle(Data + 1, length);
    if (!reply) return;  // disconnected
    Check(kelto32::helper::ParseReply(reply->data(), reply->size()).has_value(), "every reply is well formed");
    if (const auto b = session.Base())
      Check(std::find(served.begin(), served.end(), *b) != served.end(), "an accepted base is listed and free");
    Data += 1 + length;
    Size -= 1 + length;
  }
}

}  // namespace fuzz
