// rt16-4k setup answers from the program's own card page: the switch, the jumper, the
// input modes and the conflicts, and a sheet whose drawings are the ones a user sees.
#include "CliFixture.h"
#include "PixelCheck.h"
#include "cli/SetupAnswer.h"
#include "template/MainForm.h"
#include "vcl/Testing.h"

using namespace vcl;
using namespace vcl::testkit;

namespace {

// Every test here starts with the /proc/ioports read with CAP_SYS_ADMIN, so conflicts name real
// ranges such as 03f8-03ff serial.
struct SetupFixture : CliFixture {
  SetupFixture() {
    Files["/proc/ioports"] = kPcIoPorts;
    Files["/proc/interrupts"] = kInterrupts;
  }
};

TEST_F(SetupFixture, JsonForAddressIrqAndSingleEndedChannels) {
  // A switch is ON where the address bit is 0. 2A0 is 10 1010 0000, so A3 and A4 are ON, A5 is
  // OFF, A6 is ON, and so on up to A9, which is OFF. Channels 0 and 7 from --se become S/E and the
  // other six stay DIFF.
  ASSERT_EQ(Run({"setup", "2a0", "--irq", "5", "--se", "0,7", "--format", "json"}), cli::kDone) << Err.str();
  EXPECT_EQ(Out.str(),
            "{\"typed\": \"2a0\", \"address\": \"2A0\", \"feedback\": null, "
            "\"sw1\": {\"A3\": \"ON\", \"A4\": \"ON\", \"A5\": \"OFF\", \"A6\": \"ON\", \"A7\": \"OFF\", \"A8\": \"ON\", "
            "\"A9\": \"OFF\"}, \"irq\": 5, \"j1\": \"IRQ5\", "
            "\"sw2\": {\"0\": \"S/E\", \"1\": \"DIFF\", \"2\": \"DIFF\", \"3\": \"DIFF\", \"4\": \"DIFF\", \"5\": \"DIFF\", "
            "\"6\": \"DIFF\", \"7\": \"S/E\"}, \"conflicts\": []}\n");
  EXPECT_EQ(Err.str(), "");
  EXPECT_FALSE(EnvironmentAsked);  // setup never chooses a port backend
}

TEST_F(SetupFixture, TextNamesTheAddressTheSwitchGivesAndEveryConflict) {
  // 3F9 has bit 0 set, and no switch holds that bit, so the card sits at 3F8 with A3 to A9 all
  // OFF. That base meets the serial port range and IRQ 4 meets ttyS0.
  ASSERT_EQ(Run({"setup", "3f9", "--irq", "4"}), cli::kDone) << Err.str();
  EXPECT_EQ(Out.str(),
            "Base address 3F8 (typed 3f9: the address switch gives 3F8)\n"
            "SW1 address switch:  A3 OFF  A4 OFF  A5 OFF  A6 OFF  A7 OFF  A8 OFF  A9 OFF\n"
            "J1 IRQ jumper: close IRQ4\n"
            "SW2 input mode:  0 DIFF  1 DIFF  2 DIFF  3 DIFF  4 DIFF  5 DIFF  6 DIFF  7 DIFF\n"
            "Conflicts:\n"
            "  ports: 03f8-03ff serial (/proc/ioports)\n"
            "  irq: IRQ 4 ttyS0 (/proc/interrupts)\n");
}

TEST_F(SetupFixture, TheHexadecimalPrefixIsNoReasonForFeedback) {
  // Feedback appears here when the typed digits, with the prefix and case set aside, differ from
  // the address. 0x2a4 loses bit 2 and becomes 2A0, and 0x0300 carries a leading zero.
  for (const auto& [typed, feedback] : std::vector<std::pair<std::string, std::string>>{
           {"0x2A0", "null"}, {"0X2a0", "null"}, {"0x2a4", "\"2A0\""}, {"0x0300", "\"300\""}}) {
    ASSERT_EQ(Run({"setup", typed, "--format", "json"}), cli::kDone) << typed;
    EXPECT_NE(Out.str().find("\"feedback\": " + feedback + ","), std::string::npos) << typed << "\n" << Out.str();
  }
}

TEST_F(SetupFixture, JsonWithoutIrqAndWithFeedback) {
  // The leading zero of 0200 is enough for feedback. With no --irq given, irq is null and J1 reads
  // none.
  ASSERT_EQ(Run({"setup", "0200", "--format", "json"}), cli::kDone);
  EXPECT_NE(Out.str().find("\"address\": \"200\", \"feedback\": \"200\""), std::string::npos) << Out.str();
  EXPECT_NE(Out.str().find("\"irq\": null, \"j1\": \"none\""), std::string::npos) << Out.str();
}

TEST_F(SetupFixture, ASheetThatCannotBeWrittenIsOneLineWithTheReasonAndPrintsNothing) {
  // TempDir may end in a slash. Trimming it keeps the folder in the message, and the file name the
  // message suggests, free of a doubled slash.
  std::string folder = testing::TempDir();
  if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  for (const auto& [path, says] : std::vector<std::pair<std::string, std::string>>{
           {"/nonexistent-folder/sheet.png",
            "rt16-4k setup: cannot write /nonexistent-folder/sheet.png: the folder /nonexistent-folder cannot be "
            "reached: No such file or directory\n"},
           {folder, "rt16-4k setup: cannot write " + folder + ": it is a folder (give a file name, such as " + folder +
                        "/sheet.png)\n"}}) {
    // Each failure returns kNoCard, writes the one error line and prints nothing to standard
    // output.
    EXPECT_EQ(Run({"setup", "2a0", "--png", path}), cli::kNoCard);
    EXPECT_EQ(Out.str(), "");
    EXPECT_EQ(Err.str(), says);
  }
}

// The page's drawings after a user typed 2a0, clicked the drawn jumper of IRQ 5 and ticked
// CH0 and CH7.
struct UserDrawings {
  TBitmap Base, Irq, Se;
  TRect Sw1, J1, Sw2;
};

// Sets the real card page by typing and clicking, and checks that the setting took. Returns the
// three panels' snapshots together with the areas their drawings occupy.
UserDrawings SetByHand() {
  TMessageBoxRecorder boxes(mrOk);
  // The port backend is installed before the form is built. It is cleared only after the form is
  // deleted.
  kelto32::SetPortBackend(std::make_unique<kelto32::TNoDriverPorts>());
  auto* form = new TMainForm(nullptr);
  Application->SetOnIdle({});
  form->BasePanel->Show();
  form->IRQPanel->Show();
  form->SeDiffPanel->Show();
  ShowAndWait(form);
  form->BaseEdit->SetFocus();
  // Emptying the edit first makes 2a0 the whole text instead of an addition to what the edit held.
  form->BaseEdit->SetText("");
  TypeText(form->BaseEdit, "2a0");
  ClickMouse(form->IRQ5, 8, 17);
  ClickMouse(form->CH[0], 6, 8);
  ClickMouse(form->CH[7], 6, 8);
  EXPECT_EQ(form->BaseBA->BaseAddressStr(), "2A0");
  EXPECT_TRUE(form->IRQ5->Closed());
  // 0x81 has bits 0 and 7 set, which stand for CH0 and CH7.
  EXPECT_EQ(form->SePianoSwitch->Value(), 0x81u);
  UserDrawings d{form->BasePanel->Snapshot(), form->IRQPanel->Snapshot(), form->SeDiffPanel->Snapshot(),
                 form->AddressSwitchArea(), form->IrqJumperArea(), form->InputModeArea()};
  delete form;
  kelto32::SetPortBackend(nullptr);
  ParkMouse();
  return d;
}

::testing::AssertionResult SameDrawing(const TBitmap& Sheet, const TRect& Placed, const TBitmap& Panel,
                                       const TRect& Area, const std::string& Name) {
  // The sheet must draw each part at exactly kSheetScale times its size in both directions before
  // any pixel is compared.
  if (Placed.Width() != Area.Width() * cli::kSheetScale || Placed.Height() != Area.Height() * cli::kSheetScale)
    return ::testing::AssertionFailure() << Name << " is not drawn at " << cli::kSheetScale << " times its size";
  TBitmap drawn(Placed.Width(), Placed.Height());
  // Copies the placed rectangle out of the sheet into a bitmap of the same size, starting at the
  // origin.
  drawn.Canvas()->CopyRect({0, 0, drawn.Width(), drawn.Height()}, *const_cast<TBitmap&>(Sheet).Canvas(), Placed);
  TBitmap panel = Panel;
  // Each drawn pixel is checked against the panel pixel found by integer division by the scale.
  // With a scale of 2, drawn columns 0 and 1 both read Area.Left.
  return pixelcheck::Matches(
      drawn,
      [&](int x, int y) { return panel.Canvas()->Pixel(Area.Left + x / cli::kSheetScale, Area.Top + y / cli::kSheetScale); },
      Name);
}

TEST(SetupSheet, HoldsTheDrawingsAUserSeesAfterSettingTheCardByHand) {
  const UserDrawings byHand = SetByHand();
  cli::TSetupArgs args;
  args.Typed = "2a0";
  args.Irq = 5;
  args.SingleEnded = 0x81;
  cli::TSheetLayout layout;
  TBitmap sheet;
  {
    // The page lives only in this block. The sheet and layout taken from it are compared after the
    // page is gone.
    const cli::TOffscreenCardPage page(args);
    sheet = page.Sheet(&layout);
  }
  EXPECT_TRUE(SameDrawing(sheet, layout.Sw1, byHand.Base, byHand.Sw1, "SetupSheetSw1"));
  EXPECT_TRUE(SameDrawing(sheet, layout.J1, byHand.Irq, byHand.J1, "SetupSheetJ1"));
  EXPECT_TRUE(SameDrawing(sheet, layout.Sw2, byHand.Se, byHand.Sw2, "SetupSheetSw2"));

  // Another setting draws another sheet: the comparison above is not of two defaults.
  cli::TSheetLayout defaults;
  TBitmap other;
  {
    // Typed 200, with no IRQ and no single-ended channels.
    const cli::TOffscreenCardPage page(cli::TSetupArgs{"200", std::nullopt, 0, "", cli::TFormat::Text});
    other = page.Sheet(&defaults);
  }
  // Each comparison must fail, which shows that SameDrawing can tell two settings apart.
  EXPECT_FALSE(SameDrawing(other, defaults.Sw1, byHand.Base, byHand.Sw1, "SetupSheetDefaultSw1"));
  EXPECT_FALSE(SameDrawing(other, defaults.J1, byHand.Irq, byHand.J1, "SetupSheetDefaultJ1"));
  EXPECT_FALSE(SameDrawing(other, defaults.Sw2, byHand.Se, byHand.Sw2, "SetupSheetDefaultSw2"));
}

}  // namespace
