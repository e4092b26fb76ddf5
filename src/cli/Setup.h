// rt16-4k setup: how to set the card for an address, an IRQ and the single-ended channels.
// The answer comes from the program's own card page, built off screen from its form data:
// the same handlers mask the address and close the jumper, the same controls draw the
// switches, so the command line and Settings cannot disagree.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/Arguments.h"
#include "cli/Conflicts.h"
#include "cli/Json.h"
#include "vcl/Graphics.h"

class TMainForm;

namespace cli {

struct TSetupAnswer {
  std::string Typed;
  std::string Address;   // what the switch gives, as the program shows it ("2A0")
  std::string Feedback;  // the program's feedback: Address when it is not what was typed, else ""
  std::vector<std::pair<std::string, bool>> Sw1;  // "A3" .. "A9", true: ON
  std::optional<int> Irq;
  std::string J1;  // "IRQ5" or "none"
  std::array<bool, 8> SingleEnded{};
  std::vector<TConflict> Conflicts;
};

// Where each drawing lies on the sheet, drawn three times its size.
struct TSheetLayout {
  vcl::TRect Sw1, J1, Sw2;
};
constexpr int kSheetScale = 3;

// The main window's card page off screen, set as the arguments say. Needs an initialised
// Application; touches no port (the page is drawn without a card).
class TOffscreenCardPage {
 public:
  explicit TOffscreenCardPage(const TSetupArgs& Args);
  ~TOffscreenCardPage();
  TOffscreenCardPage(const TOffscreenCardPage&) = delete;
  TOffscreenCardPage& operator=(const TOffscreenCardPage&) = delete;

  // The settings and their conflicts with the claims given.
  TSetupAnswer Answer(const kelto32::TMachineClaims& Claims) const;
  // One printable sheet: a title, and the three drawings with a caption each.
  vcl::TBitmap Sheet(TSheetLayout* Layout = nullptr) const;
  TMainForm& Form() const { return *FForm; }

 private:
  TSetupArgs FArgs;
  TMainForm* FForm = nullptr;
};

std::string SetupText(const TSetupAnswer& Answer);
TJson SetupJson(const TSetupAnswer& Answer);

// The drawings of the page in panel coordinates: the address switch; the IRQ jumpers with
// the digits above them; the input-mode switch with its channel labels.
vcl::TRect Sw1Area(const TMainForm& Form);
vcl::TRect J1Area(const TMainForm& Form);
vcl::TRect Sw2Area(const TMainForm& Form);

}  // namespace cli
