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

// The wizard on the simulated card (RP2 starting Rp2 LSB out), at step 3: the next Next
// enters the first converter step. Sleeps advance the fake ticks, then call OnSleep.
struct SimulatedWizard : ::testing::Test {
  TFakeTicks Ticks;
  TMessageBoxRecorder Boxes{mrNo};
  kelto32::TSimulatedCard* Sim = nullptr;
  TMainForm* Form = nullptr;
  std::function<void()> OnSleep;

  void Start(double Rp2) {
    kelto32::TSimulatedCard::TSettings settings{0x200, 0.0012, 7};
    settings.Trim = {0, Rp2, 0, 0, 0};
    Sim = new kelto32::TSimulatedCard(settings);
    kelto32::SetPortBackend(std::unique_ptr<kelto32::TPortBackend>(Sim));
    Form = new TMainForm(nullptr);
    Application->SetOnIdle({});
    SetSleepFor([this](std::uint32_t Ms) {
      Ticks.Now += Ms;
      if (OnSleep) OnSleep();
    });
    Form->BaseEdit->SetText("200");
    Form->CalibButtonClick(Form->CalibButton);
    for (int i = 0; i < 3; ++i) Form->NextClick(Form->Next);
  }
  ~SimulatedWizard() override {
    Application->SetFileNameResponder({});
    SetSleepFor({});
    delete Form;
    kelto32::SetPortBackend(nullptr);
    CalibStep = 0;
  }
};

// Step 4 on a simulated card whose RP2 is 3 LSB low: the coach says to raise the reading
// with RP2; three large turns up (the key ] typed into the window) bring it into the band
// within the coach's window of a second.
TEST_F(SimulatedWizard, TheKeysTurnTheStepsPotUntilTheVerdictIsInBand) {
  Start(-3);
  std::optional<card::TWindowStats> before, after;
  std::uint32_t start = 0;
  OnSleep = [&] {
    if (CalibStep != 4) return;
    if (start == 0) start = Ticks.Now;
    const std::uint32_t elapsed = Ticks.Now - start;
    if (elapsed >= 1500 && !before) {
      before = Form->Coach->Stats();
      EXPECT_TRUE(Form->SimPanel->Visible());
      EXPECT_EQ(Form->PotL->Caption(), "Turn RP2 (keys [ - + ]):");
      TypeText(Form->Finish, "]]]");
    }
    if (elapsed >= 1500 + 3000 && !after) {
      after = Form->Coach->Stats();
      Form->FinishClick(Form->Finish);
    }
  };
  Form->NextClick(Form->Next);
  ASSERT_TRUE(before && after);
  EXPECT_EQ(before->Verdict, card::TVerdict::Low);
  EXPECT_EQ(card::VerdictText(*before), "at the bottom of the range, at least 0.5 LSB low: raise the reading with RP2");
  EXPECT_EQ(after->Verdict, card::TVerdict::InBand);
  EXPECT_DOUBLE_EQ(Sim->Trim(2), 0);
  // The simulated card reads the step's calibrator input, not the one it started with.
  EXPECT_DOUBLE_EQ(Sim->Volts(), -4.9988);
}

TEST_F(SimulatedWizard, TheButtonsTurnThePotByTheirTagInTenthsOfAnLsb) {
  Start(0);
  bool clicked = false;
  OnSleep = [&] {
    if (CalibStep == 4) Form->FinishClick(Form->Finish);
    if (CalibStep != 5 || clicked) return;
    clicked = true;
    for (const char* name : {"TurnUpLarge", "TurnUpSmall", "TurnUpSmall", "TurnDownSmall", "TurnDownLarge",
                             "TurnDownLarge"})
      static_cast<TButton*>(Form->FindComponent(name))->Click();
    Form->FinishClick(Form->Finish);
  };
  Form->NextClick(Form->Next);
  Form->NextClick(Form->Next);  // step 5 turns RP1
  EXPECT_NEAR(Sim->Trim(1), 1 + 0.1 + 0.1 - 0.1 - 1 - 1, 1e-9);
  EXPECT_DOUBLE_EQ(Sim->Trim(2), 0);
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
TEST_F(SimulatedWizard, KeepsAsFoundAndAsLeftAndSavesTheRecordOnlyOverAFileWhenAsked) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("wizard-record-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "cal.json").string();
  std::vector<TFileNameCall> prompts;
  Application->SetFileNameResponder([&](const TFileNameCall& Call) -> std::optional<std::string> {
    prompts.push_back(Call);
    return path;
  });
  Start(-3);
  EXPECT_FALSE(Form->SaveRecord1->Enabled());
  std::uint32_t start = 0;
  int step = 0;
  OnSleep = [&] {
    if (CalibStep != step) {
      step = CalibStep;
      start = Ticks.Now;
    }
    const std::uint32_t elapsed = Ticks.Now - start;
    if (step == 4 && elapsed >= 1500 && !Form->AsFoundL->Caption().size()) {
      Form->AsFoundClick(Form->AsFound);
      Sim->TurnPot(2, 3);
    }
    if (elapsed >= (step == 4 ? 3000u : 1500u)) Form->FinishClick(Form->Finish);
  };
  for (int s = 4; s <= 7; ++s) Form->NextClick(Form->Next);
  EXPECT_EQ(CalibStep, 7);
  EXPECT_TRUE(Form->SaveRecordButton->Visible());
  EXPECT_TRUE(Form->SaveRecord1->Enabled());
  Form->SaveRecordClick(Form->SaveRecordButton);
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts[0].Caption, "Save calibration record");
  const std::string json = ReadFile(path);
  EXPECT_NE(json.find("\"complete\": true"), std::string::npos) << json;
  EXPECT_NE(json.find("\"as_found\": {\"samples\": 50, \"failed\": 0, \"histogram\": {\"0\": 50}"), std::string::npos)
      << json;
  EXPECT_NE(json.find("\"verdict\": \"low\""), std::string::npos);
  EXPECT_NE(json.find("\"as_found\": null"), std::string::npos);  // steps 5 and 6 kept none
  EXPECT_NE(ReadFile(folder / "cal.txt").find("Program:  Settings"), std::string::npos);
  ASSERT_EQ(Boxes.Calls().size(), 1u);
  EXPECT_EQ(Boxes.Calls()[0].Flags.Icon, miInformation);

  // Again, from the menu after the wizard: the files exist, No keeps them as they were.
  Form->NextClick(Form->Next);  // the wizard ends
  std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  const auto before = std::filesystem::last_write_time(path);
  Boxes.Clear();
  ChooseMenuItem(Form->SaveRecord1);
  ASSERT_EQ(Boxes.Calls().size(), 1u);
  EXPECT_EQ(Boxes.Calls()[0].Flags.Buttons, mbYesNo);
  EXPECT_NE(Boxes.Calls()[0].Text.find("cal.json and " + (folder / "cal.txt").string() + " already exist."),
            std::string::npos)
      << Boxes.Calls()[0].Text;
  EXPECT_EQ(std::filesystem::last_write_time(path), before);
  Boxes.SetAnswer(mrYes);
  Boxes.Clear();
  ChooseMenuItem(Form->SaveRecord1);
  ASSERT_EQ(Boxes.Calls().size(), 2u);  // the question, then where it was saved
  EXPECT_NE(std::filesystem::last_write_time(path), before);

  std::filesystem::remove_all(folder);
}

}  // namespace
