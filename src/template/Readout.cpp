// The live A/D readout of calibration steps 4 to 6: about ten conversions a second on
// channel 0, shown as volts until Finish or Quit. It runs inside the click handler that
// entered the step and lets pending messages through once per cycle.
#include "template/Readout.h"

#include <cstdio>
#include <stdexcept>

#include "card/CalibrationSteps.h"
#include "card/Conversion.h"
#include "card/SimulatedBench.h"
#include "template/MainForm.h"
#include "vcl/Platform.h"

using namespace vcl;

namespace readout {

void WaitUntil(std::uint32_t Start, std::uint32_t Ms) {
  // One sleep to the deadline; the tick count then decides, so a sleep that ends early (or
  // a tick that has not turned yet) sleeps again for what is left. Unsigned differences
  // measure across the tick counter's wrap-around.
  for (std::uint32_t elapsed; (elapsed = GetTickCount() - Start) < Ms;) SleepFor(Ms - elapsed);
}

void WaitMilliseconds(std::uint32_t Ms) { WaitUntil(GetTickCount(), Ms); }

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
  FReadoutStep = CalibStep;
  FCoachWindow.Clear();
  Coach->SetStats(std::nullopt);
  AsFound->SetEnabled(false);
  const bool coaching = FCoaching == TCoaching::On;
  const auto base = static_cast<std::uint32_t>(CardBaseAddress);
  Next->Hide();
  Prev->Hide();
  readout::WaitMilliseconds(readout::kSettleMs);
  bool toldNothingAnswers = false;
  while (!StopReadout) {
    const card::TConversion result = card::Convert(base);
    if (coaching) ShowCoach(result);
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
    const std::uint32_t waitStart = GetTickCount();
    // The coach's further conversions, straight after the shown one (each takes microseconds):
    // the period and the shown value stay as without them, and no extra wake-up is paid.
    for (int k = 1; coaching && k < readout::kConversionsPerCycleWithCoach; ++k) FCoachWindow.Add(card::Convert(base));
    readout::WaitUntil(waitStart, readout::kPeriodMs);
  }
  Next->Show();
  Prev->Show();
  FReadoutRunning = false;
  FReadoutStep = 0;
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

std::optional<card::TWindowStats> TMainForm::CoachStats() const {
  if (FReadoutStep == 0 || FCoachWindow.Conversions().empty()) return std::nullopt;
  const card::TCalibrationStep& step = card::CalibrationStep(FReadoutStep);
  return card::Analyse(FCoachWindow.Conversions(), step.LowerCode, step.Pot);
}

void TMainForm::ShowCoach(const card::TConversion& Conversion) {
  FCoachWindow.Add(Conversion);
  Coach->SetStats(CoachStats());
  // As found is a whole window, taken before the pot is turned: offered once the window is full.
  AsFound->SetEnabled(FCoachWindow.Full());
}

void TMainForm::FinishClick(TObject*) {
  KeepAsLeft();
  StopReadout = true;
}

void TMainForm::PotTurnClick(TObject* Sender) {
  auto* button = dynamic_cast<TComponent*>(Sender);
  if (FReadoutStep != 0 && button) card::TurnStepPot(card::CalibrationStep(FReadoutStep), button->Tag() / 10.0);
}

void TMainForm::KeyPress(char& Key) {
  if (FReadoutStep == 0) return;
  if (const double turn = card::PotTurnForKey(Key);
      turn != 0 && card::TurnStepPot(card::CalibrationStep(FReadoutStep), turn))
    Key = 0;
}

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
