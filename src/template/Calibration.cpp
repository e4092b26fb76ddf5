// The calibration wizard: Begin Calibration reads the card's base address and shows the
// system information, Next and Prev walk the steps, each of which shows its instructions,
// marks the potentiometer to turn and sets the card's gain; steps 4 to 6 run the readout.
#include "card/CalibrationSteps.h"
#include "card/SimulatedBench.h"
#include "template/MainForm.h"
#include "vcl/SysUtils.h"

using namespace vcl;

void TMainForm::CalibButtonClick(TObject*) {
  if (FReadoutRunning) {
    // Begin Calibration stops a running readout and takes effect once it has stopped, so
    // no readout is left running behind the new start.
    FBeginPending = true;
    StopReadout = true;
    return;
  }
  CalibStart->Show();
  Data->Show();
  CalibStep = 0;
  // A clean introduction: nothing left over from a refusal or from the step an earlier run
  // (or a readout stopped by this click) was at.
  CTitle->SetCaption("");
  CBody->SetCaption("");
  CBody2->SetCaption("");
  gainl->SetCaption("");
  PotMarker->Hide();
  CountPanel->Hide();
  CoachPanel->Hide();
  // Next only once the address is read: the wizard must not go on at an old address while
  // the edit shows another.
  Next->Hide();
  // The text as typed, not the address the switch shows: 201 gives 0x201. A text that is
  // no hexadecimal number raises the conversion error, reported by the default error report.
  CardBaseAddress = StrToInt("$" + BaseEdit->Text());
  ForgetKeptWindows();
  ShowSystemInfo();
  Next->SetVisible(!CalibrationRefused());
}

void TMainForm::ShowSystemInfo() {
  BAddr->SetCaption(BaseEdit->Text());
  IRQL->SetCaption("None");
  for (int n = 1; n <= 6; ++n)
    if (IRQJumpers[n]->Closed()) IRQL->SetCaption(IRQJumpers[n]->Name());
}

bool TMainForm::CalibrationRefused() {
  if (CH[0]->Checked()) {
    CTitle->SetCaption("WARNING!");
    CBody->SetCaption(
        "CALIBRATION CAN NOT BE PERFORMED WITH CHANNEL 0 IN SINGLE ENDED MODE. Please repeat differential/single-ended "
        "setup and set channel 0 to Differential mode. (Calibration will be performed using this channel.)");
    return true;
  }
  CBody->SetCaption(
      "The calibration program assumes that you have have changed the setup program settings to match your card. If "
      "not, please do so now or Calibration will not work.");
  return false;
}

void TMainForm::NextClick(TObject*) {
  ++CalibStep;
  RunStep(CalibStep);
}

void TMainForm::PrevClick(TObject*) {
  if (CalibStep > 1) --CalibStep;
  RunStep(CalibStep);
}

void TMainForm::QuitClick(TObject*) { EndCalibration(); }

void TMainForm::RunStep(int Step) {
  switch (Step) {
    case 1: UnipolarOffsetStep(); break;
    case 2: PreampOutputOffsetStep(); break;
    case 3: PreampInputOffsetStep(); break;
    case 4: NegativeFullScaleStep(); break;
    case 5: PositiveFullScaleStep(); break;
    case 6: MidrangeCheckStep(); break;
    case 7: CalibrationCompleteStep(); break;
    case 8: EndCalibration(); break;
    default: break;
  }
}

void TMainForm::UnipolarOffsetStep() { ShowStep(1); }
void TMainForm::PreampOutputOffsetStep() { ShowStep(2); }
void TMainForm::PreampInputOffsetStep() { ShowStep(3); }
void TMainForm::NegativeFullScaleStep() { ShowStep(4); }
void TMainForm::PositiveFullScaleStep() { ShowStep(5); }
void TMainForm::MidrangeCheckStep() { ShowStep(6); }
void TMainForm::CalibrationCompleteStep() { ShowStep(7); }

// Every step shows the same display whether Next or Prev entered it.
void TMainForm::ShowStep(int Step) {
  const card::TCalibrationStep& s = card::CalibrationStep(Step);
  if (s.Readout) StopReadout = false;
  CTitle->SetCaption(s.Title);
  CBody->SetCaption(s.Body);
  CBody2->SetCaption(s.Body2);
  if (s.Gain) gainl->SetCaption(s.Gain);
  PotMarker->SetVisible(s.MarkerLeft != 0);
  if (s.MarkerLeft != 0) PotMarker->SetBounds(s.MarkerLeft, 275, PotMarker->Width(), PotMarker->Height());
  CountPanel->SetVisible(s.Readout);
  CoachPanel->SetVisible(s.Readout && FCoaching == TCoaching::On);
  const auto kept = FKept.find(Step);
  AsFoundL->SetCaption(kept != FKept.end() && kept->second.AsFound
                           ? std::string("As found: ") + card::VerdictName(kept->second.AsFound->Verdict)
                           : "");
  SaveRecordButton->SetVisible(Step == card::kLastStep && !RecordSteps().empty());
  if (s.Readout) ShowPotControls(s);
  card::WriteStepRegisters(static_cast<std::uint32_t>(CardBaseAddress), s);
  // The simulated card reads as if the step's calibrator input were applied.
  card::ApplyCalibratorInput(s);
  if (s.Readout) RunReadout();
}

// On the simulated card the step's pot turns from here; a real card is turned by hand.
void TMainForm::ShowPotControls(const card::TCalibrationStep& S) {
  SimPanel->SetVisible(card::SimulatedCard() != nullptr);
  PotL->SetCaption("Turn RP" + std::to_string(S.Pot) + " (keys [ - + ]):");
}

void TMainForm::EndCalibration() {
  PotMarker->Hide();
  StopReadout = true;
  CalibStart->Hide();
  CountPanel->Hide();
  CoachPanel->Hide();
  SaveRecordButton->Hide();
  Data->Hide();
}
