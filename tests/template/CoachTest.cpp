// The coach beside the readout of the converter steps: its extra conversions leave the shown
// value and the period as they were; its statistics are the card library's; on the simulated
// card the step's pot turns from the buttons and the keys.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "KELTO32/SimulatedCard.h"
#include "WizardFixture.h"
#include "template/Readout.h"

using namespace vcl;
using namespace vcl::testkit;

namespace {

constexpr int kPerCycle = 5;  // the shown conversion and four for the coach

struct CoachFixture : WizardFixture {
  CoachFixture() {
    Form->SetCoaching(TCoaching::On);
    Form->BaseEdit->SetText("200");
    Form->CalibButtonClick(Form->CalibButton);
    for (int i = 0; i < 3; ++i) Form->NextClick(Form->Next);
  }
};

TEST_F(CoachFixture, ExtraConversionsLeaveTheShownValueAndThePeriodAsTheyWere) {
  // The shown conversion of each cycle reads 0 V, the coach's further ones full scale.
  Card->OnConversion = [&](int N) {
    const bool shown = N % kPerCycle == 1;
    Card->High = shown ? 0x80 : 0xFF;
    Card->Low = shown ? 0x00 : 0xF0;
    if (N == 4 * kPerCycle) Form->FinishClick(Form->Finish);  // the last of cycle 4
  };
  std::vector<std::string> captions;
  Card->OnConversion = [&, script = Card->OnConversion](int N) {
    if (N % kPerCycle == 1) captions.push_back(Form->CountL->Caption());
    script(N);
  };
  Form->NextClick(Form->Next);
  EXPECT_EQ(Form->CountL->Caption(), " 0.0000 Volts    ");
  for (std::size_t i = 1; i < captions.size(); ++i) EXPECT_EQ(captions[i], " 0.0000 Volts    ") << i;
  ASSERT_EQ(Card->ConversionTicks.size(), static_cast<std::size_t>(4 * kPerCycle));
  for (int cycle = 1; cycle < 4; ++cycle) {
    const std::uint32_t period =
        Card->ConversionTicks[cycle * kPerCycle] - Card->ConversionTicks[(cycle - 1) * kPerCycle];
    EXPECT_GE(period, 100u) << cycle;
    EXPECT_LT(period, 105u) << cycle;  // the coach's conversions fit inside the wait
  }
  // The coach is drawn once a cycle, with the shown conversion: every conversion up to the
  // last shown one is in its window.
  ASSERT_TRUE(Form->Coach->Stats());
  EXPECT_EQ(Form->Coach->Stats()->Samples, 3 * kPerCycle + 1);
  EXPECT_EQ(Form->Coach->Stats()->LowerCode, 0);
  EXPECT_EQ(Form->Coach->Stats()->Pot, 2);
  EXPECT_TRUE(Form->CoachPanel->Visible());
  // As found is a whole window of 50: not offered after 16 conversions.
  EXPECT_FALSE(Form->AsFound->Enabled());
}

TEST_F(CoachFixture, WithTheCoachOffEachCycleConvertsOnceAndThePanelStaysHidden) {
  Form->SetCoaching(TCoaching::Off);
  Card->OnConversion = [&](int N) {
    if (N == 3) Form->FinishClick(Form->Finish);
  };
  Form->NextClick(Form->Next);
  EXPECT_EQ(Card->Conversions, 3);
  EXPECT_FALSE(Form->CoachPanel->Visible());
}

TEST_F(CoachFixture, ThePanelFollowsTheConverterStepsAndTheRealCardHasNoPotButtons) {
  FinishAfterFirstConversion();
  Form->NextClick(Form->Next);  // step 4
  EXPECT_TRUE(Form->CoachPanel->Visible());
  EXPECT_FALSE(Form->SimPanel->Visible());  // a scripted card is no simulated one
  Form->NextClick(Form->Next);
  Form->NextClick(Form->Next);  // step 6
  EXPECT_TRUE(Form->CoachPanel->Visible());
  Form->NextClick(Form->Next);  // step 7
  EXPECT_FALSE(Form->CoachPanel->Visible());
  Form->PrevClick(Form->Prev);  // back to 6
  EXPECT_TRUE(Form->CoachPanel->Visible());
  Form->QuitClick(Form->Quit);
  EXPECT_FALSE(Form->CoachPanel->Visible());
}

// Step 4 on a simulated card whose RP2 is 3 LSB low: the coach says to raise the reading
// with RP2; three large turns up (the key ] typed into the window) bring it into the band
// within the coach's window of a second.
TEST(CoachOnTheSimulatedCard, TheKeysTurnTheStepsPotUntilTheVerdictIsInBand) {
  TFakeTicks ticks;
  TMessageBoxRecorder boxes;
  kelto32::TSimulatedCard::TSettings settings{0x200, 0.0012, 7};
  settings.Trim = {0, -3, 0, 0, 0};
  auto* sim = new kelto32::TSimulatedCard(settings);
  kelto32::SetPortBackend(std::unique_ptr<kelto32::TPortBackend>(sim));
  auto* form = new TMainForm(nullptr);
  Application->SetOnIdle({});
  form->BaseEdit->SetText("200");
  form->CalibButtonClick(form->CalibButton);
  for (int i = 0; i < 3; ++i) form->NextClick(form->Next);
  std::optional<card::TWindowStats> before, after;
  std::uint32_t start = 0;
  bool typed = false;
  SetSleepFor([&](std::uint32_t Ms) {
    ticks.Now += Ms;
    if (CalibStep != 4) return;
    if (start == 0) start = ticks.Now;
    const std::uint32_t elapsed = ticks.Now - start;
    if (elapsed >= 1500 && !typed) {
      typed = true;
      before = form->Coach->Stats();
      EXPECT_TRUE(form->SimPanel->Visible());
      EXPECT_EQ(form->PotL->Caption(), "Turn RP2 (keys [ - + ]):");
      TypeText(form->Finish, "]]]");
    }
    if (elapsed >= 1500 + 3000 && !after) {
      after = form->Coach->Stats();
      form->FinishClick(form->Finish);
    }
  });
  form->NextClick(form->Next);
  ASSERT_TRUE(before && after);
  EXPECT_EQ(before->Verdict, card::TVerdict::Low);
  EXPECT_EQ(card::VerdictText(*before), "at the bottom of the range, at least 0.5 LSB low: raise the reading with RP2");
  EXPECT_EQ(after->Verdict, card::TVerdict::InBand);
  EXPECT_DOUBLE_EQ(sim->Trim(2), 0);
  // The simulated card reads the step's calibrator input, not the one it started with.
  EXPECT_DOUBLE_EQ(sim->Volts(), -4.9988);
  delete form;
  kelto32::SetPortBackend(nullptr);
  CalibStep = 0;
}

TEST(CoachOnTheSimulatedCard, TheButtonsTurnThePotByTheirTagInTenthsOfAnLsb) {
  TFakeTicks ticks;
  TMessageBoxRecorder boxes;
  auto* sim = new kelto32::TSimulatedCard({0x200, 0.0012, 7});
  kelto32::SetPortBackend(std::unique_ptr<kelto32::TPortBackend>(sim));
  auto* form = new TMainForm(nullptr);
  Application->SetOnIdle({});
  form->BaseEdit->SetText("200");
  form->CalibButtonClick(form->CalibButton);
  for (int i = 0; i < 3; ++i) form->NextClick(form->Next);
  bool clicked = false;
  SetSleepFor([&](std::uint32_t Ms) {
    ticks.Now += Ms;
    if (CalibStep == 4) form->FinishClick(form->Finish);
    if (CalibStep != 5 || clicked) return;
    clicked = true;
    for (const char* name : {"TurnUpLarge", "TurnUpSmall", "TurnUpSmall", "TurnDownSmall", "TurnDownLarge",
                             "TurnDownLarge"})
      static_cast<TButton*>(form->FindComponent(name))->Click();
    form->FinishClick(form->Finish);
  });
  form->NextClick(form->Next);
  form->NextClick(form->Next);  // step 5 turns RP1
  EXPECT_NEAR(sim->Trim(1), 1 + 0.1 + 0.1 - 0.1 - 1 - 1, 1e-9);
  EXPECT_DOUBLE_EQ(sim->Trim(2), 0);
  delete form;
  kelto32::SetPortBackend(nullptr);
  CalibStep = 0;
}

std::string ReadFile(const std::filesystem::path& Path) {
  std::ifstream in(Path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A whole practice calibration on the simulated card with RP2 3 LSB low: step 4 keeps its
// as-found window, the pot is turned into the band and Finish keeps the as-left; steps 5
// and 6 are finished without an as-found. The wizard's end offers the record, which is
// written with the card library's writer; an existing file is replaced only on Yes.
TEST(CalibrationRecordFromTheWizard, KeepsAsFoundAndAsLeftAndSavesOnlyOverAFileWhenAsked) {
  TFakeTicks ticks;
  TMessageBoxRecorder boxes(mrNo);
  kelto32::TSimulatedCard::TSettings settings{0x200, 0.0012, 7};
  settings.Trim = {0, -3, 0, 0, 0};
  auto* sim = new kelto32::TSimulatedCard(settings);
  kelto32::SetPortBackend(std::unique_ptr<kelto32::TPortBackend>(sim));
  auto* form = new TMainForm(nullptr);
  Application->SetOnIdle({});
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("wizard-record-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "cal.json").string();
  std::vector<TFileNameCall> prompts;
  Application->SetFileNameResponder([&](const TFileNameCall& Call) -> std::optional<std::string> {
    prompts.push_back(Call);
    return path;
  });
  form->BaseEdit->SetText("200");
  form->CalibButtonClick(form->CalibButton);
  EXPECT_FALSE(form->SaveRecord1->Enabled());
  for (int i = 0; i < 3; ++i) form->NextClick(form->Next);
  std::uint32_t start = 0;
  int step = 0;
  SetSleepFor([&](std::uint32_t Ms) {
    ticks.Now += Ms;
    if (CalibStep != step) {
      step = CalibStep;
      start = ticks.Now;
    }
    const std::uint32_t elapsed = ticks.Now - start;
    if (step == 4 && elapsed >= 1500 && !form->AsFoundL->Caption().size()) {
      form->AsFoundClick(form->AsFound);
      sim->TurnPot(2, 3);
    }
    if (elapsed >= (step == 4 ? 3000u : 1500u)) form->FinishClick(form->Finish);
  });
  for (int s = 4; s <= 7; ++s) form->NextClick(form->Next);
  EXPECT_EQ(CalibStep, 7);
  EXPECT_TRUE(form->SaveRecordButton->Visible());
  EXPECT_TRUE(form->SaveRecord1->Enabled());
  form->SaveRecordClick(form->SaveRecordButton);
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts[0].Caption, "Save calibration record");
  const std::string json = ReadFile(path);
  EXPECT_NE(json.find("\"complete\": true"), std::string::npos) << json;
  EXPECT_NE(json.find("\"as_found\": {\"samples\": 50, \"failed\": 0, \"histogram\": {\"0\": 50}"), std::string::npos)
      << json;
  EXPECT_NE(json.find("\"verdict\": \"low\""), std::string::npos);
  EXPECT_NE(json.find("\"as_found\": null"), std::string::npos);  // steps 5 and 6 kept none
  EXPECT_NE(ReadFile(folder / "cal.txt").find("Program:  Settings"), std::string::npos);
  ASSERT_EQ(boxes.Calls().size(), 1u);
  EXPECT_EQ(boxes.Calls()[0].Flags.Icon, miInformation);

  // Again, from the menu after the wizard: the files exist, No keeps them as they were.
  form->NextClick(form->Next);  // the wizard ends
  std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  const auto before = std::filesystem::last_write_time(path);
  boxes.Clear();
  ChooseMenuItem(form->SaveRecord1);
  ASSERT_EQ(boxes.Calls().size(), 1u);
  EXPECT_EQ(boxes.Calls()[0].Flags.Buttons, mbYesNo);
  EXPECT_NE(boxes.Calls()[0].Text.find("cal.json and " + (folder / "cal.txt").string() + " already exist."),
            std::string::npos)
      << boxes.Calls()[0].Text;
  EXPECT_EQ(std::filesystem::last_write_time(path), before);
  boxes.SetAnswer(mrYes);
  boxes.Clear();
  ChooseMenuItem(form->SaveRecord1);
  ASSERT_EQ(boxes.Calls().size(), 2u);  // the question, then where it was saved
  EXPECT_NE(std::filesystem::last_write_time(path), before);

  Application->SetFileNameResponder({});
  std::filesystem::remove_all(folder);
  delete form;
  kelto32::SetPortBackend(nullptr);
  CalibStep = 0;
}

}  // namespace
