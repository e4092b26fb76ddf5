/*
 * Checks that the main window built from its form data has the designed component tree,
 * properties, event bindings and menu. It also checks the window's state at start, the supporter's
 * one-time start-up at the first idle, and a write-then-read of the form data. Further checks
 * cover File/Exit, a damaged picture asset and the port warnings raised while the window is
 * constructed. The fixture tests share a message-box recorder that answers every box. Tests that
 * install a port backend do so before constructing `TMainForm`, because the warning appears during
 * construction, and they reset the backend to `nullptr` afterwards.
 */
#include <map>
#include <gtest/gtest.h>

#include "KELTO32/PortIO.h"
#include "SetupCtrls/BoardHighlight.h"
#include "SetupCtrls/SupportForms.h"
#include "template/MainForm.h"
#include "vcl/Assets.h"
#include "vcl/FormData.h"
#include "vcl/Menus.h"
#include "vcl/Testing.h"

using namespace vcl;
using namespace vcl::testkit;
using namespace setupctrls;

namespace {

// Answers every read of port 0x61 with a fixed value and records nothing else.
class TFixedPort61 final : public kelto32::TPortBackend {
 public:
  explicit TFixedPort61(std::uint16_t Value) : FValue(Value) {}
  // Returns `FValue` only for port `0x61`; any other port reads `0xFF`, so only the `0x61` read
  // depends on the test's parameter.
  std::uint16_t Read(std::uint16_t Port) override { return Port == 0x61 ? FValue : 0xFF; }
  // Writes are dropped, so no test can observe what the form writes to the ports.
  void Write(std::uint16_t, std::uint8_t) override {}
  std::string Name() const override { return "fixed"; }

 private:
  // Sixteen bits wide so a parameter such as `0xAA55` is returned whole rather than cut to a byte.
  std::uint16_t FValue;
};

// A main window built from its form data on the simulated card, with message boxes answered.
struct MainFormFixture : ::testing::Test {
  // Declared before `Form`, so it is constructed first and answers, with `mrOk`, any message box
  // raised while the form is built.
  TMessageBoxRecorder Boxes{mrOk};
  TMainForm* Form = nullptr;
  // The form has no owner, so the fixture deletes it itself in the destructor.
  MainFormFixture() { Form = new TMainForm(nullptr); }
  ~MainFormFixture() override { delete Form; }
  TControl* Control(const std::string& Name) {
    auto* c = FindComponentAs<TControl>(Form, Name);
    // A missing control is a non-fatal failure: the caller gets null and can go on to the next
    // row.
    if (!c) ADD_FAILURE() << "no control " << Name;
    return c;
  }
};

// One expected control: its class, parent name, design bounds and whether it is visible at start.
struct TreeRow {
  const char* Name;
  const char* Class;
  const char* Parent;
  TRect Bounds;  // Left, Top, Width, Height as in the design tables; a Width of 0 means
                 // a label that takes the size of its text in the installed font
  bool Visible;
};

TEST_F(MainFormFixture, TheComponentTreeMatchesTheDesign) {
  const TreeRow rows[] = {
      {"BoardImage1", "TBoardImage", "MainForm", {126, 98, 600, 313}, true},
      {"BaseHighlight", "TBoardHighlight", "BoardImage1", {234, 207, 67, 33}, true},
      {"IRQSHighlight", "TBoardHighlight", "BoardImage1", {376, 208, 57, 31}, true},
      {"SeDiffHighlight", "TBoardHighlight", "BoardImage1", {526, 10, 41, 65}, true},
      {"CalibHighlight1", "TBoardHighlight", "BoardImage1", {224, 0, 73, 57}, true},
      {"BoardHighlight1", "TBoardHighlight", "BoardImage1", {382, 40, 17, 25}, true},
      {"BoardHighlight2", "TBoardHighlight", "BoardImage1", {389, 60, 25, 17}, true},
      {"BoardHighlight3", "TBoardHighlight", "BoardImage1", {506, 14, 25, 17}, true},
      {"BasePanel", "TRadioPanel", "MainForm", {446, 440, 161, 113}, false},
      {"IRQPanel", "TRadioPanel", "MainForm", {96, 424, 257, 121}, false},
      {"SeDiffPanel", "TRadioPanel", "MainForm", {670, 400, 187, 217}, false},
      {"CalibPanel", "TRadioPanel", "MainForm", {712, 182, 193, 171}, false},
      {"BaseEdit", "TEdit", "BasePanel", {48, 8, 41, 21}, true},
      {"BaseFeedbackLabel", "TLabel", "BasePanel", {96, 8, 57, 21}, true},
      {"BaseBA", "TBaseAddress", "BasePanel", {32, 40, 102, 61}, true},
      {"Label17", "TLabel", "IRQPanel", {88, 12, 0, 0}, true},
      {"IRQBox", "TComboBox", "IRQPanel", {84, 29, 69, 21}, true},
      {"Label44", "TLabel", "IRQPanel", {77, 56, 0, 0}, true},
      {"IRQ7", "TTwoJumper", "IRQPanel", {72, 72, 17, 34}, true},
      {"IRQ4", "TTwoJumper", "IRQPanel", {120, 72, 17, 34}, true},
      {"IRQ2", "TTwoJumper", "IRQPanel", {152, 72, 17, 34}, true},
      {"CH0", "TCheckBox", "SeDiffPanel", {8, 32, 97, 17}, true},
      {"CH7", "TCheckBox", "SeDiffPanel", {8, 165, 97, 17}, true},
      {"SePianoSwitch", "TPianoSwitch", "SeDiffPanel", {128, 24, 49, 161}, true},
      {"Label1", "TLabel", "SeDiffPanel", {128, 0, 36, 20}, true},
      {"Label2", "TLabel", "SeDiffPanel", {128, 192, 36, 20}, true},
      {"Label4", "TLabel", "CalibPanel", {56, 16, 76, 16}, true},
      {"Label3", "TLabel", "CalibPanel", {8, 40, 163, 64}, true},
      {"CalibButton", "TButton", "CalibPanel", {48, 128, 99, 25}, true},
      {"CalibStart", "TPanel", "MainForm", {8, 56, 193, 337}, false},
      {"CTitle", "TLabel", "CalibStart", {8, 8, 177, 41}, true},
      {"CBody", "TLabel", "CalibStart", {8, 56, 177, 120}, true},
      {"CBody2", "TLabel", "CalibStart", {8, 176, 177, 81}, true},
      {"Image1", "TImage", "CalibStart", {23, 270, 145, 65}, true},
      {"PotMarker", "TShape", "CalibStart", {60, 275, 25, 57}, false},
      {"Data", "TPanel", "MainForm", {216, 56, 137, 193}, false},
      {"Prev", "TButton", "Data", {6, 158, 35, 25}, true},
      {"Next", "TButton", "Data", {51, 158, 35, 25}, false},
      {"Quit", "TButton", "Data", {95, 158, 35, 25}, true},
      {"CountPanel", "TPanel", "MainForm", {216, 255, 137, 122}, false},
      {"Finish", "TButton", "CountPanel", {32, 84, 75, 25}, true},
  };
  // `SCOPED_TRACE` tags every failure inside the loop with the row's control name.
  for (const TreeRow& r : rows) {
    SCOPED_TRACE(r.Name);
    TControl* c = Control(r.Name);
    // A missing control was already reported by `Control`, so the rest of the row is skipped.
    if (!c) continue;
    EXPECT_EQ(c->ClassName(), r.Class);
    // An `ASSERT` here ends the whole test, since `Parent()->Name()` below would dereference null.
    ASSERT_NE(c->Parent(), nullptr);
    EXPECT_EQ(c->Parent()->Name(), r.Parent);
    // `Bounds.Right` holds the design Width. A zero, as in `Label17` `{88, 12, 0, 0}`, marks an
    // auto-sized label, so only its position is compared.
    if (r.Bounds.Right == 0) {
      EXPECT_EQ(c->Left(), r.Bounds.Left);
      EXPECT_EQ(c->Top(), r.Bounds.Top);
    } else {
      // The design's width and height, stored in `Right` and `Bottom`, are passed to `Bounds` with
      // `Left` and `Top`. For `BaseEdit` that is `Bounds(48, 8, 41, 21)`.
      EXPECT_EQ(c->BoundsRect(), Bounds(r.Bounds.Left, r.Bounds.Top, r.Bounds.Right, r.Bounds.Bottom));
    }
    EXPECT_EQ(c->Visible(), r.Visible);
    // Ownership is flat: a control nested in a panel, such as `BaseEdit` in `BasePanel`, is still
    // owned by the form.
    EXPECT_EQ(c->Owner(), Form);
  }
}

TEST_F(MainFormFixture, HighlightsJumpersAndCheckBoxesCarryTheirSettings) {
  struct Row {
    const char* Name;
    THighlightType Type;
    const char* Title;
    const char* Panel;
  } highlights[] = {{"BaseHighlight", htSettings, "&Base Address", "BasePanel"},
                    {"IRQSHighlight", htSettings, "&IRQ", "IRQPanel"},
                    {"SeDiffHighlight", htSettings, "&S/E or Diff", "SeDiffPanel"},
                    {"CalibHighlight1", htCalibration, "&Calibration", "CalibPanel"},
                    {"BoardHighlight3", htCalibration, "&Calibration", "CalibPanel"}};
  // `BoardHighlight3` carries the same calibration title and panel as `CalibHighlight1`.
  for (const Row& r : highlights) {
    auto* h = FindComponentAs<TBoardHighlight>(Form, r.Name);
    ASSERT_NE(h, nullptr) << r.Name;
    EXPECT_EQ(h->HighlightType(), r.Type) << r.Name;
    EXPECT_EQ(h->Title(), r.Title) << r.Name;
    ASSERT_NE(h->RadioPanel(), nullptr) << r.Name;
    EXPECT_EQ(h->RadioPanel()->Name(), r.Panel) << r.Name;
  }
  // `First()` is the highlight the image starts from, expected to be `BaseHighlight`.
  EXPECT_EQ(Form->BoardImage1->First()->Name(), "BaseHighlight");
  EXPECT_EQ(Form->BoardImage1->Menu(), Form->MainMenu1);
  EXPECT_TRUE(Form->BoardImage1->Stretch());
  EXPECT_FALSE(Form->BoardImage1->AutoSize());
  // The picture's native size equals the image's design size of 600 by 313, while `Stretch` is on
  // and `AutoSize` off.
  EXPECT_EQ(Form->BoardImage1->Picture()->Width(), 600);
  EXPECT_EQ(Form->BoardImage1->Picture()->Height(), 313);

  // `IRQJumpers` is indexed from 1: index n holds the jumper named for IRQ n+1, so `[1]` is `IRQ2`
  // and `[6]` is `IRQ7`. Each jumper's `Tag` equals its index, and all six share the `IRQ7Click`
  // handler.
  for (int n = 1; n <= 6; ++n) {
    ASSERT_NE(IRQJumpers[n], nullptr);
    EXPECT_EQ(IRQJumpers[n]->Name(), "IRQ" + std::to_string(n + 1));
    EXPECT_EQ(IRQJumpers[n]->Tag(), n);
    EXPECT_EQ(IRQJumpers[n]->Orientation(), otLeft);
    EXPECT_FALSE(IRQJumpers[n]->Closed());
    EXPECT_EQ(IRQJumpers[n]->OnClick().MethodName(), "IRQ7Click");
  }
  // The eight channel boxes have `Tag` and `TabOrder` equal to their index, start unchecked, and
  // share one click handler.
  for (int n = 0; n < 8; ++n) {
    EXPECT_EQ(Form->CH[n]->Caption(), "S/E CH" + std::to_string(n));
    EXPECT_EQ(Form->CH[n]->Tag(), n);
    EXPECT_EQ(Form->CH[n]->TabOrder(), n);
    EXPECT_FALSE(Form->CH[n]->Checked());
    EXPECT_EQ(Form->CH[n]->OnClick().MethodName(), "ChannelBoxClick");
  }
  EXPECT_EQ(Form->SePianoSwitch->NumSwitches(), 8);
  // All eight switches start off, matching the unchecked channel boxes.
  EXPECT_EQ(Form->SePianoSwitch->BinaryValueStr(), "00000000");
  // The base-address control and the edit both start at the same hex text, "200".
  EXPECT_EQ(Form->BaseBA->BaseAddressStr(), "200");
  EXPECT_EQ(Form->BaseEdit->Text(), "200");
  EXPECT_EQ(Form->BaseEdit->OnChange().MethodName(), "BaseEditChange");
  EXPECT_EQ(Form->IRQBox->Items()->ToVector(),
            (std::vector<std::string>{"None", "IRQ2", "IRQ3", "IRQ4", "IRQ5", "IRQ6", "IRQ7"}));
  // `-1` means no IRQ is selected at start, even though "None" is the first item.
  EXPECT_EQ(Form->IRQBox->ItemIndex(), -1);
  EXPECT_EQ(Form->IRQBox->OnChange().MethodName(), "IRQBoxChange");
  EXPECT_EQ(FindComponentAs<TLabel>(Form, "Label44")->Caption(), "7   6   5   4   3   2");
  EXPECT_EQ(FindComponentAs<TLabel>(Form, "Label6")->Caption(), "Base Addres: ");
  EXPECT_EQ(FindComponentAs<TLabel>(Form, "Label8")->Caption(), "IRQ Level: ");
  EXPECT_EQ(FindComponentAs<TLabel>(Form, "Label9")->Caption(), "Software Gain of: ");
  EXPECT_EQ(Form->CalibButton->Caption(), "Begin Calibration");
  EXPECT_EQ(Form->CalibButton->OnClick().MethodName(), "CalibButtonClick");
  EXPECT_EQ(Form->Finish->OnClick().MethodName(), "FinishClick");
  EXPECT_EQ(Form->PotMarker->Pen().Color(), clRed);
  EXPECT_EQ(Form->PotMarker->Pen().Width(), 3);
  // The panel's help text is a single line.
  EXPECT_EQ(Form->BasePanel->Lines()->ToVector(),
            (std::vector<std::string>{"Enter the base address(in hex, from 100 to 3F0) on the top, then set the "
                                      "card's address switch to match the one on the bottom."}));
  EXPECT_EQ(Form->SeDiffPanel->Lines()->Count(), 3);
  EXPECT_EQ(Form->SetSup->CompanyName(), "KELTO");
  EXPECT_EQ(Form->SetSup->CardNameA(), "RT16-4K");
  EXPECT_EQ(Form->SetSup->CardNameB(), "QVR4K");
  // `ChangeButtons` is on and `CallHow` is non-empty; the test checks no particular text for the
  // latter.
  EXPECT_TRUE(Form->SetSup->ChangeButtons());
  EXPECT_FALSE(Form->SetSup->CallHow().empty());
}

TEST_F(MainFormFixture, MenuHasFileAndHelpWithTheirItems) {
  TMenuItem* items = Form->MainMenu1->Items();
  // At construction only File and Help exist. The highlights add further top-level entries when
  // they first paint.
  ASSERT_EQ(items->Count(), 2);
  EXPECT_EQ(items->Items(0)->Caption(), "&File");
  EXPECT_EQ(items->Items(0)->Items(0)->Caption(), "&Save calibration record...");
  // The trailing comment gives the reason the Save item starts disabled.
  EXPECT_FALSE(items->Items(0)->Items(0)->Enabled());  // nothing to save before a step is finished
  EXPECT_EQ(items->Items(0)->Items(1)->Caption(), "&Exit");
  EXPECT_EQ(items->Items(1)->Caption(), "&Help");
  EXPECT_EQ(items->Items(1)->Items(0)->Caption(), "H&ow to use this program");
  EXPECT_EQ(items->Items(1)->Items(1)->Caption(), "&Technical Support");
  EXPECT_EQ(Form->Menu(), Form->MainMenu1);
  // Before the supporter has built its windows the Help items do nothing.
  items->Items(1)->Items(0)->Click();
  items->Items(1)->Items(1)->Click();
  for (int i = 0; i < Screen->FormCount(); ++i) EXPECT_FALSE(Screen->Forms(i)->Visible());
  // `StartUp` builds the Help and Technical Support windows, after which the same two clicks show
  // them.
  Form->SetSup->StartUp();
  items->Items(1)->Items(0)->Click();
  items->Items(1)->Items(1)->Click();
  EXPECT_TRUE(Form->SetSup->HelpForm->Visible());
  EXPECT_TRUE(Form->SetSup->TechForm->Visible());
}

TEST_F(MainFormFixture, AtStartOnlyThePhotographItsCirclesAndTheMenuAreVisible) {
  // `ShowAndWait` shows the form and processes events, so the idle start-up can run before the
  // checks.
  ShowAndWait(Form);
  for (int i = 0; i < Form->ControlCount(); ++i) {
    TControl* c = Form->Controls(i);
    // The supporter's header joins at the first idle.
    EXPECT_EQ(c->Visible(), c == Form->BoardImage1 || c->Name() == "HeaderLabel") << c->Name();
  }
  EXPECT_EQ(Form->Caption(), "Setup");
  EXPECT_EQ(Form->Color(), clWhite);
  // The window starts maximized, so its size equals the screen's.
  EXPECT_EQ(Form->WindowState(), wsMaximized);
  EXPECT_EQ(Form->Width(), Screen->Width());
  EXPECT_EQ(Form->Height(), Screen->Height());
}

TEST_F(MainFormFixture, TheSupporterStartsOnceAtTheFirstIdle) {
  // Waits until the supporter has created its header, which marks that its idle start-up has run.
  ASSERT_TRUE(WaitFor([&] { return Form->SetSup->HeaderLabel != nullptr; }));
  // The idle handler is empty afterwards, so later idles cannot start the supporter again.
  EXPECT_FALSE(Application->OnIdle());
  // Three invalidate-and-process rounds give the application further chances to go idle.
  for (int i = 0; i < 3; ++i) {
    Form->Invalidate();
    ProcessEvents();
  }
  // A second start-up would fail to name a second "HeaderLabel" and report it.
  EXPECT_TRUE(Boxes.Calls().empty());
  // The header caption is built from `CardNameA`, "RT16-4K".
  EXPECT_EQ(Form->SetSup->HeaderLabel->Caption(), "RT16-4K Series Settings Program");
}

TEST_F(MainFormFixture, WritingTheFormBackAndReadingItAgainGivesTheSameTree) {
  // The live form's tree is written out as form data text.
  const std::string written = WriteFormData(Form);
  // `TFormDataLoading::Skip` builds the copy without reading its own form data, so its tree comes
  // only from `written`; "written" is the source name passed for messages.
  TMainForm copy(nullptr, TFormDataLoading::Skip);
  ReadFormData(&copy, written, "written");
  // Writing the copy must reproduce the same text exactly, including component order.
  EXPECT_EQ(WriteFormData(&copy), written);
  // Components must match by count, name and class at every index, not just as sets.
  ASSERT_EQ(copy.ComponentCount(), Form->ComponentCount());
  for (int i = 0; i < Form->ComponentCount(); ++i) {
    EXPECT_EQ(copy.Components(i)->Name(), Form->Components(i)->Name());
    EXPECT_EQ(copy.Components(i)->ClassName(), Form->Components(i)->ClassName());
  }
}

TEST(MainForm, FileExitClosesTheMainWindowAndEndsTheProgram) {
  TMessageBoxRecorder boxes;
  // `CreateForm` fills the global `MainForm` and makes it the application's main form.
  Application->CreateForm(MainForm);
  ASSERT_EQ(Application->MainForm(), MainForm);
  ShowAndWait(MainForm);
  // `Exit` is the second item under File, at index 1.
  MainForm->MainMenu1->Items()->Items(0)->Items(1)->Click();
  EXPECT_TRUE(Application->Terminated());
  EXPECT_FALSE(MainForm->Visible());
  // The idle handler is cleared so it does not run after this test.
  Application->SetOnIdle({});
}

// A damaged photograph in the program makes the main window fail to build: the start reports
// where and why in an error box, no window is left half-built, and the loop does not start.
TEST(MainForm, ACorruptPictureIsReportedAtStartAndTheProgramEndsWithoutALoop) {
  TMainForm::Register();
  // The good asset is copied out so it can be registered again afterwards.
  const TAsset good = *FindAsset("card.jpg");
  static const unsigned char kBroken[] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00, 0x01};
  // A short byte array replaces the photograph, so reading the picture during construction fails.
  RegisterAsset("card.jpg", kBroken, sizeof kBroken);
  TForm* const previousMain = Application->MainForm();
  // The main form is cleared first, so the check below shows that the failed build did not set
  // one.
  Application->SetMainForm(nullptr);
  // Any component left behind by the failed build would raise this count.
  const int formsBefore = Application->ComponentCount();
  TMessageBoxRecorder boxes;
  TMainForm* form = nullptr;
  // `CreateForm` is expected to catch the failure itself, show one error box and leave `form`
  // null.
  Application->CreateForm(form);
  // The good asset is restored before any check, so a failing `ASSERT` cannot leave the broken
  // picture registered for later tests.
  RegisterAsset("card.jpg", good.Data, good.Size);
  EXPECT_EQ(form, nullptr);
  EXPECT_EQ(Application->MainForm(), nullptr);
  EXPECT_EQ(Application->ComponentCount(), formsBefore);
  ASSERT_EQ(boxes.Calls().size(), 1u);
  EXPECT_EQ(boxes.Calls()[0].Flags.Icon, miError);
  // The error names the location in the form data, "`MainForm.form:57`", and mentions JPEG.
  EXPECT_NE(boxes.Calls()[0].Text.find("MainForm.form:57"), std::string::npos) << boxes.Calls()[0].Text;
  EXPECT_NE(boxes.Calls()[0].Text.find("JPEG"), std::string::npos) << boxes.Calls()[0].Text;
  Application->Run();  // returns at once: there is no window whose closing could end it
  // Restores whatever main form the process had before this test.
  Application->SetMainForm(previousMain);
}

// The parameter is the value the fixed backend returns for port `0x61`.
class PortDriverCheck : public ::testing::TestWithParam<std::uint16_t> {};

TEST_P(PortDriverCheck, WarnsOnlyWhenPort61Reads0xAA55AndStartUpGoesOnAfterCancel) {
  // The backend must be set before the form is constructed, since construction performs the port
  // check.
  kelto32::SetPortBackend(std::make_unique<TFixedPort61>(GetParam()));
  // The warning is answered with Cancel, and construction still completes.
  TMessageBoxRecorder boxes(mrCancel);
  auto* form = new TMainForm(nullptr);
  // Of the five parameter values, only `0xAA55` is expected to raise the warning.
  const bool missing = GetParam() == 0xAA55;
  ASSERT_EQ(boxes.Calls().size(), missing ? 1u : 0u);
  if (missing) {
    EXPECT_EQ(boxes.Calls()[0].Caption, "Warning");
    // The text must equal `PortsMissingText` called with an empty string.
    EXPECT_EQ(boxes.Calls()[0].Text, PortsMissingText(""));
    EXPECT_EQ(boxes.Calls()[0].Flags.Buttons, mbOKCancel);
    EXPECT_EQ(boxes.Calls()[0].Flags.Icon, miNone);
  }
  EXPECT_EQ(form->Caption(), "Setup");  // the window was built either way
  // Cancelling the warning does not terminate the application.
  EXPECT_FALSE(Application->Terminated());
  delete form;  // the idle handler bound to its supporter goes with it
  // Resetting the backend keeps the fixed port from leaking into later tests.
  kelto32::SetPortBackend(nullptr);
}

// One start-up environment and a phrase its warning must contain.
struct WarningCase {
  const char* Name;
  std::map<std::string, std::string> Env;
  const char* Says;  // a part of the warning's reason
};

// Prints only the case name, so gtest's failure output stays short.
void PrintTo(const WarningCase& C, std::ostream* Os) { *Os << C.Name; }

class PortsWarning : public ::testing::TestWithParam<WarningCase> {};

// The warning names the port layer's own reason and the remedy, and never the other
// system's driver.
TEST_P(PortsWarning, SaysWhyTheCardsPortsCannotBeReached) {
  // The map is copied into a local that outlives the backend's creation; the lambda below reads it
  // by reference.
  const auto env = GetParam().Env;
  kelto32::SetPortBackend(kelto32::CreateBackend(
      [&](const char* Name) -> const char* {
        const auto e = env.find(Name);
        return e == env.end() ? nullptr : e->second.c_str();
      },
      [](const std::string&) {}));
  TMessageBoxRecorder boxes(mrCancel);
  auto* form = new TMainForm(nullptr);
  ASSERT_EQ(boxes.Calls().size(), 1u);
  const std::string text = boxes.Calls()[0].Text;
  // `rfind` with position 0 is a starts-with check, so the fixed opening must begin the text.
  EXPECT_EQ(text.rfind("The RT16-4K card's ports cannot be reached: ", 0), 0u) << text;
  EXPECT_NE(text.find(GetParam().Says), std::string::npos) << text;
  // The remedy names the simulated-card settings entry in quotes.
  EXPECT_NE(text.find("\"RT16-4K Settings (simulated card)\""), std::string::npos) << text;
  // Neither the other system's driver name nor its system folder may appear.
  EXPECT_EQ(text.find("KELTONT"), std::string::npos) << text;
  EXPECT_EQ(text.find("system32"), std::string::npos) << text;
  delete form;
  kelto32::SetPortBackend(nullptr);
}

// Four environments: no driver asked for, an unknown backend, a missing helper path and a real
// helper that refuses; each case's `Name` becomes its test name.
INSTANTIATE_TEST_SUITE_P(
    Startup, PortsWarning,
    ::testing::Values(
        WarningCase{"NoDriverAskedFor", {{"KELTO32_BACKEND", "none"}}, "KELTO32_BACKEND=none asks for no port driver"},
        WarningCase{"UnknownBackend", {{"KELTO32_BACKEND", "hx"}}, "unknown KELTO32_BACKEND 'hx' (valid: sim, hw, none)"},
        WarningCase{"HelperNotInstalled",
                    {{"KELTO32_BACKEND", "hw"}, {"KELTO32_HELPER", "/nonexistent/rt16-4k-porthelper"}},
                    "the port helper /nonexistent/rt16-4k-porthelper is not installed (the rt16-4k-settings package "
                    "installs it)"},
        // Here the real helper starts and refuses: this machine lists no base for the card,
        // or the helper lacks its capability.
        WarningCase{"HelperRefuses", {{"KELTO32_BACKEND", "hw"}, {"KELTO32_HELPER", PORTHELPER_PATH}}, "an administrator"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Test names come from the decimal value: `0xAA55` gives "Reads43605" and `0x00FF` gives
// "Reads255".
INSTANTIATE_TEST_SUITE_P(Port61, PortDriverCheck, ::testing::Values(0xAA55, 0x00AA, 0x0055, 0x00FF, 0x0020),
                         [](const auto& Info) { return "Reads" + std::to_string(Info.param); });

}  // namespace
