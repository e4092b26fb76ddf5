// The main window "Setup", built from its form data: the card photograph with its
// highlight circles, the setting panels, the calibration wizard and its live readout.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <vector>

#include "SetupCtrls/BaseAddress.h"
#include "SetupCtrls/BoardImage.h"
#include "SetupCtrls/DipSwitch.h"
#include "SetupCtrls/RadioPanel.h"
#include "SetupCtrls/SetupSupporter.h"
#include "SetupCtrls/TwoJumper.h"
#include "card/CalibrationRecord.h"
#include "card/CalibrationSteps.h"
#include "card/CoachStatistics.h"
#include "template/CoachView.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/Menus.h"
#include "vcl/StdCtrls.h"

// Whether a new main window reads its form data (the program) or starts empty, to be
// filled by ReadFormData (tests that write the form data back and read it again).
enum class TFormDataLoading { Load, Skip };

// Whether the converter steps show the trim-pot coach and take the conversions it needs.
enum class TCoaching { Off, On };

class TMainForm : public vcl::TForm {
  VCL_CLASS_NAME(TMainForm)
 public:
  explicit TMainForm(vcl::TComponent* AOwner, TFormDataLoading Loading = TFormDataLoading::Load);

  // Components of the form data, bound by their names once it has been read.
  VCL_PUBLISHED(setupctrls::TBoardImage, BoardImage1);
  VCL_PUBLISHED(setupctrls::TRadioPanel, BasePanel);
  VCL_PUBLISHED(setupctrls::TRadioPanel, IRQPanel);
  VCL_PUBLISHED(setupctrls::TRadioPanel, SeDiffPanel);
  VCL_PUBLISHED(setupctrls::TRadioPanel, CalibPanel);
  VCL_PUBLISHED(vcl::TEdit, BaseEdit);
  VCL_PUBLISHED(vcl::TLabel, BaseFeedbackLabel);
  VCL_PUBLISHED(setupctrls::TBaseAddress, BaseBA);
  VCL_PUBLISHED(vcl::TComboBox, IRQBox);
  VCL_PUBLISHED(setupctrls::TTwoJumper, IRQ2);
  VCL_PUBLISHED(setupctrls::TTwoJumper, IRQ3);
  VCL_PUBLISHED(setupctrls::TTwoJumper, IRQ4);
  VCL_PUBLISHED(setupctrls::TTwoJumper, IRQ5);
  VCL_PUBLISHED(setupctrls::TTwoJumper, IRQ6);
  VCL_PUBLISHED(setupctrls::TTwoJumper, IRQ7);
  VCL_PUBLISHED_ARRAY(vcl::TCheckBox, 8, CH);  // CH0 .. CH7
  VCL_PUBLISHED(setupctrls::TPianoSwitch, SePianoSwitch);
  VCL_PUBLISHED(vcl::TButton, CalibButton);
  VCL_PUBLISHED(vcl::TPanel, CalibStart);
  VCL_PUBLISHED(vcl::TPanel, Data);
  VCL_PUBLISHED(vcl::TPanel, CountPanel);
  VCL_PUBLISHED(vcl::TLabel, CTitle);
  VCL_PUBLISHED(vcl::TLabel, CBody);
  VCL_PUBLISHED(vcl::TLabel, CBody2);
  VCL_PUBLISHED(vcl::TShape, PotMarker);
  VCL_PUBLISHED(vcl::TLabel, BAddr);
  VCL_PUBLISHED(vcl::TLabel, IRQL);
  VCL_PUBLISHED(vcl::TLabel, gainl);
  VCL_PUBLISHED(vcl::TLabel, InputL);
  VCL_PUBLISHED(vcl::TLabel, CountL);
  VCL_PUBLISHED(vcl::TButton, Prev);
  VCL_PUBLISHED(vcl::TButton, Next);
  VCL_PUBLISHED(vcl::TButton, Quit);
  VCL_PUBLISHED(vcl::TButton, Finish);
  VCL_PUBLISHED(vcl::TPanel, CoachPanel);
  VCL_PUBLISHED(TCoachView, Coach);
  VCL_PUBLISHED(vcl::TButton, AsFound);
  VCL_PUBLISHED(vcl::TLabel, AsFoundL);
  VCL_PUBLISHED(vcl::TPanel, SimPanel);  // the simulated card's notice and pot buttons
  VCL_PUBLISHED(vcl::TLabel, PotL);
  VCL_PUBLISHED(vcl::TButton, SaveRecordButton);
  VCL_PUBLISHED(vcl::TMenuItem, SaveRecord1);
  VCL_PUBLISHED(vcl::TMainMenu, MainMenu1);
  VCL_PUBLISHED(setupctrls::TSetupSupporter, SetSup);

  // Handlers named in the form data.
  void FormCreate(vcl::TObject* Sender);
  void Exit2Click(vcl::TObject* Sender);
  void Howtousethisprogram1Click(vcl::TObject* Sender);
  void TechnicalSupport1Click(vcl::TObject* Sender);
  void BaseEditChange(vcl::TObject* Sender);
  void IRQBoxChange(vcl::TObject* Sender);
  void IRQ7Click(vcl::TObject* Sender);
  void ChannelBoxClick(vcl::TObject* Sender);
  void CalibButtonClick(vcl::TObject* Sender);
  void NextClick(vcl::TObject* Sender);
  void PrevClick(vcl::TObject* Sender);
  void QuitClick(vcl::TObject* Sender);
  void FinishClick(vcl::TObject* Sender);
  // Keeps the coach's current window as the step's "as found".
  void AsFoundClick(vcl::TObject* Sender);
  // On the simulated card, turns the step's pot by the button's Tag in tenths of an LSB.
  void PotTurnClick(vcl::TObject* Sender);
  // Asks for a file and writes the calibration record of the steps finished so far there,
  // with its text report beside it; an existing file is replaced only when the user says so.
  void SaveRecordClick(vcl::TObject* Sender);

  // The converter steps finished since Begin Calibration, as the record keeps them.
  std::vector<card::TStepRecord> RecordSteps() const;

  TCoaching Coaching() const { return FCoaching; }
  // Takes effect at the next converter step.
  void SetCoaching(TCoaching Value) { FCoaching = Value; }

  // Where the card page draws each setting, in its panel's coordinates: the address switch;
  // the IRQ jumpers with the digits above them; the input-mode switch with its channel labels.
  vcl::TRect AddressSwitchArea() const;
  vcl::TRect IrqJumperArea() const;
  vcl::TRect InputModeArea() const;

  // Registers the pictures and form data the form reads (the class registers itself).
  static void Register();

 protected:
  void DoClose(vcl::TCloseAction& Action) override;
  // During a converter step on the simulated card, + - ] [ turn the step's pot.
  void KeyPress(char& Key) override;

 private:
  // The calibration wizard.
  void ShowSystemInfo();
  bool CalibrationRefused();
  void RunStep(int Step);
  void ShowStep(int Step);
  void ShowPotControls(const card::TCalibrationStep& S);
  void UnipolarOffsetStep();
  void PreampOutputOffsetStep();
  void PreampInputOffsetStep();
  void NegativeFullScaleStep();
  void PositiveFullScaleStep();
  void MidrangeCheckStep();
  void CalibrationCompleteStep();
  void EndCalibration();
  // The live readout of steps 4 to 6; returns when it has stopped.
  void RunReadout();

  // The coach of the running converter step: the conversions it looks at, and what it
  // shows after a conversion is added.
  void ShowCoach(const card::TConversion& Conversion);
  std::optional<card::TWindowStats> CoachStats() const;

  // Keeps the coach's window as the step's "as left" (Finish) and offers saving.
  void KeepAsLeft();
  void ForgetKeptWindows();

  struct TKeptWindows {
    std::optional<card::TWindowStats> AsFound, AsLeft;
  };
  std::map<int, TKeptWindows> FKept;  // by converter step

  TCoaching FCoaching = TCoaching::On;
  int FReadoutStep = 0;  // the converter step whose readout runs; 0: none
  card::TWindow FCoachWindow{card::kCoachWindow};
  bool FReadoutRunning = false;
  bool FBeginPending = false;  // Begin Calibration pressed during a readout
  bool FClosePending = false;  // the window asked to close during a readout
};

extern TMainForm* MainForm;

// State of the unit shared by the card page and the calibration wizard.
// The start-up warning's text when the card's ports cannot be reached; Problem is the port
// layer's reason (TPortBackend::Problem), "" when it gave none.
std::string PortsMissingText(const std::string& Problem);

// IRQJumpers[n] (n = 1 to 6) is the jumper of IRQ n + 1; entry 0 is unused.
extern std::array<setupctrls::TTwoJumper*, 7> IRQJumpers;
extern int CardBaseAddress;
extern int CalibStep;
extern bool StopReadout;
