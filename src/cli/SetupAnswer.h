// rt16-4k setup: how to set the card for an address, an IRQ and the single-ended channels.
// The answer comes from the card's rules (card/CardSettings.h), the same the program's card
// page follows; only the printable sheet (--png) is drawn, by the program's own card page
// built off screen from its form data, so the sheet shows what Settings shows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/Options.h"
#include "cli/Conflicts.h"
#include "card/CardSettings.h"
#include "cli/Json.h"
#include "vcl/Graphics.h"

class TMainForm;

namespace cli {

struct TSetupArgs {
  std::string Typed;  // the address as typed
  std::optional<int> Irq;
  std::uint8_t SingleEnded = 0;  // bit n: channel n single-ended
  std::string Png;               // "": no sheet
  TFormat Format = TFormat::Text;
};

struct TSetupAnswer : card::TCardSettings {
  std::vector<TConflict> Conflicts;
};

// The settings for the arguments and their conflicts with the claims given.
TSetupAnswer SetupAnswer(const TSetupArgs& Args, const kelto32::TMachineClaims& Claims);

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

  // One printable sheet: a title, and the three drawings with a caption each.
  vcl::TBitmap Sheet(TSheetLayout* Layout = nullptr) const;
  TMainForm& Form() const { return *FForm; }

 private:
  TSetupArgs FArgs;
  TMainForm* FForm = nullptr;
};

std::string SetupText(const TSetupAnswer& Answer);
TJson SetupJson(const TSetupAnswer& Answer);

}  // namespace cli
