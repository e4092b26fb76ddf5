/*
 * Tests the card's calibration wizard by calling the form's button handlers (once through a real
 * mouse click) and checking what the form and the fake card show afterwards. A table of action
 * sequences checks, after each sequence, the step counter, which panels and buttons are visible,
 * the potentiometer marker's place, the gain and title captions, and the port writes of the last
 * action, as offsets from the typed base. Further tests cover the introduction, the typed address
 * winning over the switch picture, the refusal with channel 0 single-ended, invalid address text
 * reaching the default error box, and 32-bit addresses whose ports wrap to 16 bits. CalibStep and
 * CardBaseAddress are read as the wizard leaves them after each action.
 */
#include "WizardFixture.h"

using namespace vcl;
using namespace vcl::testkit;

namespace {

struct Expect {
  int Step;
  // The expected visibility of CalibStart, Data, CountPanel, Next and PotMarker, in that order.
  bool CalibStart, Data, CountPanel, Next, Marker;
  // Checked only when Marker is set; the marker's top is then always expected at 275.
  int MarkerLeft;
  const char* Gain;
  const char* Title;
  std::vector<TPortWrite> Writes;  // made by the last action
};

struct WizardCase {
  const char* Name;
  const char* Address;  // typed into BaseEdit before Begin
  std::vector<const char*> Actions;
  Expect After;
};

void PrintTo(const WizardCase& C, std::ostream* Os) { *Os << C.Name; }

class WizardSteps : public WizardFixture, public ::testing::WithParamInterface<WizardCase> {};

// Card->Writes is cleared before every action, so only the last action's writes remain. An action
// name other than the four known ones does nothing.
TEST_P(WizardSteps, ShowAndWriteWhatTheStepTableSays) {
  const WizardCase& c = GetParam();
  FinishAfterFirstConversion();
  Form->BaseEdit->SetText(c.Address);
  for (const char* a : c.Actions) {
    Card->Writes.clear();
    const std::string action = a;
    if (action == "Begin") Form->CalibButtonClick(Form->CalibButton);
    if (action == "Next") Form->NextClick(Form->Next);
    if (action == "Prev") Form->PrevClick(Form->Prev);
    if (action == "Quit") Form->QuitClick(Form->Quit);
  }
  const Expect& e = c.After;
  EXPECT_EQ(CalibStep, e.Step);
  EXPECT_EQ(Form->CalibStart->Visible(), e.CalibStart);
  EXPECT_EQ(Form->Data->Visible(), e.Data);
  EXPECT_EQ(Form->CountPanel->Visible(), e.CountPanel);
  EXPECT_EQ(Form->Next->Visible(), e.Next);
  EXPECT_EQ(Form->PotMarker->Visible(), e.Marker);
  if (e.Marker) {
    EXPECT_EQ(Form->PotMarker->Left(), e.MarkerLeft);
    EXPECT_EQ(Form->PotMarker->Top(), 275);
  }
  EXPECT_EQ(Form->gainl->Caption(), e.Gain);
  EXPECT_EQ(Form->CTitle->Caption(), e.Title);
  // The typed text, read as hex, gives the base that the expected offsets are added to. For
  // example, "2a0" with {3, 15} expects value 15 at port 0x2A3.
  const int b = std::stoi(c.Address, nullptr, 16);
  std::vector<TPortWrite> expected;
  for (const TPortWrite& w : e.Writes) expected.push_back({b + w.Port, w.Value});
  // Readout steps also start conversions at offset 1; the gain writes come first.
  std::vector<TPortWrite> gainWrites;
  // Dropping every write to b + 1 would also drop an expected offset-1 write, so the table lists
  // only offsets 2 and 3.
  for (const TPortWrite& w : Card->Writes)
    if (w.Port != b + 1) gainWrites.push_back(w);
  EXPECT_EQ(gainWrites, expected);
}

const char* kStep1 = "Unipolar Offset Adjust - `RP3`";
const char* kStep2 = "Preamplifier Zero Output Offset Adjust - `RP5`";
const char* kStep3 = "Preamplifier Zero Input Offset Adjust - `RP4`";
const char* kStep6 = "Analog Converter Midrange Check";

// Steps 1 and 2 write 0 to offset 2 and 9 to offset 3, step 3 writes 15 for x500 gain, and step 6
// writes 0 to both for bipolar. The marker moves per step (85, 138, 112, 33). Prev at step 1
// repeats step 1 with its writes, Prev before step 1 does nothing, Next after step 7 reaches 8
// with the wizard hidden, and Quit hides it, keeping step and captions, without writing.
INSTANTIATE_TEST_SUITE_P(
    Wizard, WizardSteps,
    ::testing::Values(
        WizardCase{"BeginShowsTheIntroduction", "300", {"Begin"}, {0, true, true, false, true, false, 0, "", "", {}}},
        WizardCase{"NextEntersStep1", "300", {"Begin", "Next"},
                   {1, true, true, false, true, true, 85, "x1 Unipolar", kStep1, {{2, 0}, {3, 9}}}},
        WizardCase{"PrevInStep1RunsItAgain", "300", {"Begin", "Next", "Prev"},
                   {1, true, true, false, true, true, 85, "x1 Unipolar", kStep1, {{2, 0}, {3, 9}}}},
        WizardCase{"PrevRightAfterBeginDoesNothing", "300", {"Begin", "Prev"},
                   {0, true, true, false, true, false, 0, "", "", {}}},
        WizardCase{"Step2", "2a0", {"Begin", "Next", "Next"},
                   {2, true, true, false, true, true, 138, "x1 Unipolar", kStep2, {{2, 0}, {3, 9}}}},
        WizardCase{"Step3WritesGain15", "2a0", {"Begin", "Next", "Next", "Next"},
                   {3, true, true, false, true, true, 112, "x500 Unipolar", kStep3, {{2, 0}, {3, 15}}}},
        WizardCase{"PrevFromStep3ToStep2", "300", {"Begin", "Next", "Next", "Next", "Prev"},
                   {2, true, true, false, true, true, 138, "x1 Unipolar", kStep2, {{2, 0}, {3, 9}}}},
        WizardCase{"Step6AfterItsReadout", "200", {"Begin", "Next", "Next", "Next", "Next", "Next", "Next"},
                   {6, true, true, true, true, true, 33, "1x Bipolar", kStep6, {{2, 0}, {3, 0}}}},
        WizardCase{"Step7Complete", "200", {"Begin", "Next", "Next", "Next", "Next", "Next", "Next", "Next"},
                   {7, true, true, false, true, false, 0, "1x Bipolar", "", {}}},
        WizardCase{"PrevFromStep7ToStep6", "200",
                   {"Begin", "Next", "Next", "Next", "Next", "Next", "Next", "Next", "Prev"},
                   {6, true, true, true, true, true, 33, "1x Bipolar", kStep6, {{2, 0}, {3, 0}}}},
        WizardCase{"NextFromStep7EndsTheWizard", "200",
                   {"Begin", "Next", "Next", "Next", "Next", "Next", "Next", "Next", "Next"},
                   {8, false, false, false, true, false, 0, "1x Bipolar", "", {}}},
        WizardCase{"QuitEndsTheWizardAndKeepsTheStep", "200", {"Begin", "Next", "Next", "Quit"},
                   {2, false, false, false, true, false, 0, "x1 Unipolar", kStep2, {}}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// A closed IRQ5 jumper shows as IRQ5 and an open one as None. BAddr repeats the text as typed
// while CardBaseAddress holds its value.
TEST_F(WizardFixture, BeginShowsTheSystemInformationAndTheIntroduction) {
  Form->BaseEdit->SetText("300");
  Form->IRQ5->SetClosed(true);
  Form->CalibButtonClick(Form->CalibButton);
  EXPECT_EQ(CardBaseAddress, 0x300);
  EXPECT_EQ(Form->BAddr->Caption(), "300");
  EXPECT_EQ(Form->IRQL->Caption(), "IRQ5");
  EXPECT_EQ(Form->CBody->Caption(), kIntroduction);
  EXPECT_TRUE(Form->Next->Visible());
  EXPECT_TRUE(Form->Prev->Visible());

  Form->IRQ5->SetClosed(false);
  Form->BaseEdit->SetText("2a0");
  Form->CalibButtonClick(Form->CalibButton);
  EXPECT_EQ(Form->IRQL->Caption(), "None");
  EXPECT_EQ(Form->BAddr->Caption(), "2a0");  // as typed
  EXPECT_EQ(CardBaseAddress, 0x2A0);
}

// BaseBA shows 200 for the typed 201, yet the wizard uses 0x201 as typed.
TEST_F(WizardFixture, TheTypedTextIsTakenNotTheAddressTheSwitchShows) {
  Form->BaseEdit->SetText("201");
  Form->CalibButtonClick(Form->CalibButton);
  EXPECT_EQ(Form->BaseBA->BaseAddressStr(), "200");
  EXPECT_EQ(CardBaseAddress, 0x201);
}

// With channel 0 single-ended, Begin shows the warning and hides Next, and Prev has no step to
// return to. Setting the channel back to differential restores the introduction without the
// warning title.
TEST_F(WizardFixture, ChannelZeroSingleEndedRefusesUntilItIsDifferentialAgain) {
  Form->CalibButtonClick(Form->CalibButton);
  ASSERT_TRUE(Form->Next->Visible());
  Form->CH[0]->SetChecked(true);
  Form->CalibButtonClick(Form->CalibButton);
  EXPECT_EQ(Form->CTitle->Caption(), "WARNING!");
  EXPECT_EQ(Form->CBody->Caption(),
            "CALIBRATION CAN NOT BE PERFORMED WITH CHANNEL 0 IN SINGLE ENDED MODE. Please repeat "
            "differential/single-ended setup and set channel 0 to Differential mode. (Calibration will be performed "
            "using this channel.)");
  EXPECT_FALSE(Form->Next->Visible());
  Form->PrevClick(Form->Prev);  // refused: nothing happens
  EXPECT_EQ(CalibStep, 0);
  Form->CH[0]->SetChecked(false);
  Form->CalibButtonClick(Form->CalibButton);
  EXPECT_TRUE(Form->Next->Visible());
  EXPECT_EQ(Form->CTitle->Caption(), "");  // no "WARNING!" left over the introduction
}

// Begin from step 3 must clear everything step 3 set: title, second body, gain, marker and count
// panel.
TEST_F(WizardFixture, BeginAfterAStepShowsACleanIntroduction) {
  Form->CalibButtonClick(Form->CalibButton);
  for (int i = 0; i < 3; ++i) Form->NextClick(Form->Next);  // step 3: title, gain, marker
  ASSERT_TRUE(Form->PotMarker->Visible());
  ASSERT_NE(Form->gainl->Caption(), "");
  Form->CalibButtonClick(Form->CalibButton);
  EXPECT_EQ(CalibStep, 0);
  EXPECT_EQ(Form->CTitle->Caption(), "");
  EXPECT_EQ(Form->CBody2->Caption(), "");
  EXPECT_EQ(Form->gainl->Caption(), "");
  EXPECT_FALSE(Form->PotMarker->Visible());
  EXPECT_FALSE(Form->CountPanel->Visible());
  EXPECT_TRUE(Form->Next->Visible());
}

struct BadAddressCase {
  const char* Name;
  const char* Text;
};

void PrintTo(const BadAddressCase& C, std::ostream* Os) { *Os << C.Name; }

class BadBaseAddress : public WizardFixture, public ::testing::WithParamInterface<BadAddressCase> {};

// The first Begin and Next leave a valid base 0x300 with step 1's instructions. The bad text then
// goes through a real click so the conversion error reaches the default error report: exactly one
// box, quoting the text after a '$'. The earlier base is kept, but Next is hidden and the
// instructions are cleared.
TEST_P(BadBaseAddress, ThroughAMouseClickTheDefaultErrorReportShowsTheConversionError) {
  Form->BaseEdit->SetText("300");
  Form->CalibButtonClick(Form->CalibButton);
  Form->NextClick(Form->Next);  // step 1's instructions on screen
  Form->QuitClick(Form->Quit);
  Form->BaseEdit->SetText(GetParam().Text);
  Boxes.Clear();
  Form->CalibPanel->Show();
  ShowAndWait(Form);
  ClickMouse(Form->CalibButton, 10, 10);
  ASSERT_EQ(Boxes.Calls().size(), 1u);
  EXPECT_EQ(Boxes.Calls()[0].Text, std::string("'$") + GetParam().Text + "' is not a valid integer value");
  EXPECT_TRUE(Form->CalibStart->Visible());
  EXPECT_TRUE(Form->Data->Visible());
  EXPECT_EQ(CalibStep, 0);
  EXPECT_EQ(CardBaseAddress, 0x300);     // kept
  EXPECT_EQ(Form->BAddr->Caption(), "300");  // kept
  EXPECT_FALSE(Form->Next->Visible());  // no going on at the old address
  EXPECT_EQ(Form->CBody->Caption(), "");  // nor the instructions of an earlier step
}

// An empty text, a letter beyond F, a leading blank and nine hex digits (more than 32 bits hold)
// must all be rejected.
INSTANTIATE_TEST_SUITE_P(Wizard, BadBaseAddress,
                         ::testing::Values(BadAddressCase{"Empty", ""}, BadAddressCase{"LetterBeyondF", "2g0"},
                                           BadAddressCase{"Blank", " 200"}, BadAddressCase{"NineDigits", "123456789"}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// Typed addresses at the top of the integer range: every port is (base + offset) mod 65536,
// computed without signed overflow (the sanitizer build checks this), so the steps write to
// the first ports of the bus and the readout converts there.
struct HugeAddressCase {
  const char* Name;
  const char* Text;
  int Base;   // CardBaseAddress after Begin Calibration
  int Steps;  // presses of Next
  std::vector<TPortWrite> Writes;  // made by the last press
};

void PrintTo(const HugeAddressCase& C, std::ostream* Os) { *Os << C.Name; }

class HugeBaseAddress : public WizardFixture, public ::testing::WithParamInterface<HugeAddressCase> {};

TEST_P(HugeBaseAddress, PortsWrapAroundTo16Bits) {
  Card->Base = 0xFFFF;  // where both addresses meet the bus
  FinishAfterFirstConversion();
  Form->BaseEdit->SetText(GetParam().Text);
  Form->CalibButtonClick(Form->CalibButton);
  EXPECT_EQ(CardBaseAddress, GetParam().Base);
  // Card->Writes is cleared before each Next, so the checked writes are those of the last press.
  for (int i = 0; i < GetParam().Steps; ++i) {
    Card->Writes.clear();
    Form->NextClick(Form->Next);
  }
  EXPECT_EQ(CalibStep, GetParam().Steps);
  EXPECT_EQ(Card->Writes, GetParam().Writes);
  if (GetParam().Steps == 4) {
    EXPECT_EQ(Form->InputL->Caption(), "Input Value");
  }
}

// 0x7FFFFFFF + 2 = 0x80000001, whose low 16 bits are 0x0001, and + 3 gives 0x0002. "FFFFFFFF"
// becomes -1, and -1 + 2 = 1, -1 + 3 = 2, -1 + 1 = 0. Step 4 also writes offset 1, port 0x0000,
// and shows the readout's Input Value.
INSTANTIATE_TEST_SUITE_P(
    Wizard, HugeBaseAddress,
    ::testing::Values(HugeAddressCase{"Max7FFFFFFFStep1", "7FFFFFFF", 0x7FFFFFFF, 1, {{0x0001, 0}, {0x0002, 9}}},
                      HugeAddressCase{"Max7FFFFFFFStep4", "7FFFFFFF", 0x7FFFFFFF, 4,
                                      {{0x0001, 0}, {0x0002, 0}, {0x0000, 0}}},
                      HugeAddressCase{"AllOnesFFFFFFFFStep1", "FFFFFFFF", -1, 1, {{0x0001, 0}, {0x0002, 9}}},
                      HugeAddressCase{"AllOnesFFFFFFFFStep4", "FFFFFFFF", -1, 4,
                                      {{0x0001, 0}, {0x0002, 0}, {0x0000, 0}}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
