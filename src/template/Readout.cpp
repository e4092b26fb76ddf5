// The live A/D readout of calibration steps 4 to 6: about ten conversions a second on
// channel 0, shown as volts until Finish or Quit. It runs inside the click handler that
// entered the step and lets pending messages through once per cycle.
#include "template/Readout.h"

#include <cstdio>
#include <stdexcept>

#include "card/Conversion.h"
#include "template/MainForm.h"
#include "vcl/Platform.h"

using namespace vcl;

namespace readout {

void WaitMilliseconds(std::uint32_t Ms) {
  const std::uint32_t start = GetTickCount();
  // One sleep to the deadline; the tick count then decides, so a sleep that ends early (or
  // a tick that has not turned yet) sleeps again for what is left. Unsigned differences
  // measure across the tick counter's wrap-around.
  for (std::uint32_t elapsed; (elapsed = GetTickCount() - start) < Ms;) SleepFor(Ms - elapsed);
}

}  // namespace readout

std::string readout::NothingAnswersText(std::uint32_t Base) {
  char base[16];
  std::snprintf(base, sizeof base, "%X", static_cast<unsigned>(Base & 0xFFFF));
  return std::string("No card answers at ") + base + ": its status register reads FF, as an empty bus does. " +
         "Check that the card's address switch is set to " + base + " and that the card sits firmly in its slot.";
}

void TMainForm::RunReadout() {
  if (FReadoutRunning) return;  // one readout at a time; a second would nest without bound
  FReadoutRunning = true;
  Next->Hide();
  Prev->Hide();
  readout::WaitMilliseconds(readout::kSettleMs);
  bool toldNothingAnswers = false;
  while (!StopReadout) {
    const card::TConversion result = card::Convert(static_cast<std::uint32_t>(CardBaseAddress));
    if (!result.Ok) {
      InputL->SetCaption("A/D Error");
      // An empty bus answers FF: say why the readout fails, once a readout.
      if (result.NothingAnswers && !toldNothingAnswers) {
        toldNothingAnswers = true;
        Application->HandleException(
            std::runtime_error(readout::NothingAnswersText(static_cast<std::uint32_t>(CardBaseAddress))));
      }
    } else {
      InputL->SetCaption("Input Value");
      CountL->SetCaption(card::VoltsText(card::CountsToVolts(result.Counts)));
    }
    Application->ProcessMessages();
    readout::WaitMilliseconds(readout::kPeriodMs);
  }
  Next->Show();
  Prev->Show();
  FReadoutRunning = false;
  // What was asked for while the readout ran happens now that it has stopped.
  if (FClosePending) {
    FClosePending = false;
    FBeginPending = false;
    Close();
  } else if (FBeginPending) {
    FBeginPending = false;
    CalibButtonClick(CalibButton);
  }
}

void TMainForm::FinishClick(TObject*) { StopReadout = true; }

void TMainForm::DoClose(TCloseAction& Action) {
  if (FReadoutRunning) {
    // The readout loop runs inside a click handler: stop it, and close once it has returned.
    StopReadout = true;
    FClosePending = true;
    Action = caNone;
    return;
  }
  TForm::DoClose(Action);
}
