// The coach's evidence: histograms in, verdict out; and the record's files written whole.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "CliFixture.h"
#include "cli/AtomicFile.h"
#include "cli/Coach.h"
#include "cli/CoachCommand.h"

namespace {

struct VerdictCase {
  const char* Name;
  int LowerCode;
  std::map<int, int> Codes;  // code -> how many
  int Failed;
  cli::TVerdict Verdict;
  double MeanLsb;
  const char* Text;
};

void PrintTo(const VerdictCase& C, std::ostream* Os) { *Os << C.Name; }

class Verdict : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(Verdict, FromTheWindowsHistogram) {
  const VerdictCase& c = GetParam();
  std::deque<card::TConversion> window;
  for (const auto& [code, n] : c.Codes)
    for (int i = 0; i < n; ++i) window.push_back({true, code});
  for (int i = 0; i < c.Failed; ++i) window.push_back({false, 0});
  const cli::TWindowStats s = cli::Analyse(window, c.LowerCode);
  EXPECT_EQ(s.Verdict, c.Verdict);
  EXPECT_NEAR(s.MeanLsb, c.MeanLsb, 1e-9);
  EXPECT_EQ(cli::VerdictText(s), c.Text);
  EXPECT_EQ(s.Histogram, c.Codes);
}

INSTANTIATE_TEST_SUITE_P(
    Coach, Verdict,
    ::testing::Values(
        VerdictCase{"EvenFlicker", 0, {{0, 25}, {1, 25}}, 0, cli::TVerdict::InBand, 0, "in band"},
        VerdictCase{"UpperAt74Percent", 2048, {{2048, 13}, {2049, 37}}, 0, cli::TVerdict::InBand, 0.24, "in band"},
        // The band's edges belong to it: exactly 25 % and 75 % of either code are in band.
        VerdictCase{"UpperAtExactly25Percent", 2048, {{2048, 3}, {2049, 1}}, 0, cli::TVerdict::InBand, -0.25, "in band"},
        VerdictCase{"UpperAtExactly75Percent", 2048, {{2048, 1}, {2049, 3}}, 0, cli::TVerdict::InBand, 0.25, "in band"},
        VerdictCase{"UpperAt76Percent", 2048, {{2048, 12}, {2049, 38}}, 0, cli::TVerdict::High, 0.26, "high by 0.3 LSB"},
        VerdictCase{"LowerAt76Percent", 2048, {{2048, 38}, {2049, 12}}, 0, cli::TVerdict::Low, -0.26, "low by 0.3 LSB"},
        VerdictCase{"OneCodeBelow", 2048, {{2048, 50}}, 0, cli::TVerdict::Low, -0.5, "low by 0.5 LSB"},
        VerdictCase{"StuckAtTheBottomOfTheRange", 0, {{0, 50}}, 0, cli::TVerdict::Low, -0.5, "low by 0.5 LSB or more"},
        VerdictCase{"StuckAtTheTopOfTheRange", 4094, {{4095, 50}}, 0, cli::TVerdict::High, 0.5,
                    "high by 0.5 LSB or more"},
        VerdictCase{"TwoCodesTooHigh", 2048, {{2050, 25}, {2051, 25}}, 0, cli::TVerdict::High, 2.0, "high by 2.0 LSB"},
        VerdictCase{"WideSpreadAroundTheTransition", 2048, {{2047, 5}, {2048, 20}, {2049, 20}, {2050, 5}}, 0,
                    cli::TVerdict::Noisy, 0, "noisy"},
        // A spread whose mean lies exactly a quarter LSB off the transition is still centred.
        VerdictCase{"WideSpreadWithTheMeanAtAQuarterLsb", 2048, {{2047, 1}, {2049, 2}, {2050, 1}}, 0,
                    cli::TVerdict::Noisy, 0.25, "noisy"},
        VerdictCase{"WideSpreadOffCentre", 2048, {{2048, 10}, {2049, 20}, {2050, 20}}, 0, cli::TVerdict::High, 0.7,
                    "high by 0.7 LSB"},
        VerdictCase{"FailuresLeftOutOfTheShares", 0, {{0, 20}, {1, 20}}, 10, cli::TVerdict::InBand, 0, "in band"},
        VerdictCase{"NothingConverted", 0, {}, 50, cli::TVerdict::NoReading, 0, "no reading (A/D Error)"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(CoachWindow, KeepsTheLastConversionsOnly) {
  cli::TWindow window(3);
  for (int code : {1, 2, 3, 4, 5}) window.Add({true, code});
  ASSERT_TRUE(window.Full());
  const auto& kept = window.Conversions();
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_EQ(kept.front().Counts, 3);
  EXPECT_EQ(kept.back().Counts, 5);
}

TEST(CoachScreen, ShowsTheEvidenceAndTheVerdict) {
  std::deque<card::TConversion> window{{true, 0}, {true, 1}, {true, 1}, {true, 0}};
  const cli::TWindowStats s = cli::Analyse(window, 0);
  const std::string screen = cli::CoachScreen(4, card::CalibrationStep(4), s, -4.9976, true, 50);
  for (const char* part : {"step 4: Analog Converter Negative Full Scale Adjust - RP2", "Apply -4.9988 V",
                           "Codes over the last 4 of 50", "Share of code 1:", "50 %", ">>> IN BAND <<<",
                           "+ - turn RP2"})
    EXPECT_NE(screen.find(part), std::string::npos) << part << "\n" << screen;
  EXPECT_EQ(screen.find('`'), std::string::npos);  // the wizard's marks are taken out
}

TEST(CoachScreen, BigDigitsAreFiveRowsOfEqualGlyphs) {
  const std::string big = cli::BigText("-4.9");
  EXPECT_EQ(std::count(big.begin(), big.end(), '\n'), 5);
  EXPECT_EQ(cli::BigText("8").substr(0, 6 * 3), "██████");  // the top bar of an 8: three cells
}

struct RecordFiles : ::testing::Test {
  std::filesystem::path Folder = std::filesystem::temp_directory_path() /
                                 ("rt16-record-" + std::to_string(getpid()) + "-" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
  RecordFiles() { std::filesystem::create_directories(Folder); }
  ~RecordFiles() override { std::filesystem::remove_all(Folder); }
  std::string Read(const std::filesystem::path& P) {
    std::ifstream in(P);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  int FilesIn() { return static_cast<int>(std::distance(std::filesystem::directory_iterator(Folder), {})); }
};

TEST_F(RecordFiles, ANewFileIsWrittenWholeAndAnOldOneOnlyReplacedWhenAllowed) {
  const std::string path = (Folder / "cal.json").string();
  cli::WriteFileAtomically(path, "first\n", false);
  EXPECT_EQ(Read(path), "first\n");
  EXPECT_THROW(cli::WriteFileAtomically(path, "second\n", false), cli::EFileError);
  EXPECT_EQ(Read(path), "first\n");
  cli::WriteFileAtomically(path, "third\n", true);
  EXPECT_EQ(Read(path), "third\n");
  EXPECT_EQ(FilesIn(), 1);  // no temporary file left behind
}

TEST_F(RecordFiles, AFolderThatIsNotThereIsAnErrorNamingTheFile) {
  const std::string path = (Folder / "missing" / "cal.json").string();
  try {
    cli::WriteFileAtomically(path, "x", true);
    FAIL() << "no error";
  } catch (const cli::EFileError& E) {
    EXPECT_NE(std::string(E.what()).find("cannot write " + path), std::string::npos) << E.what();
  }
  EXPECT_EQ(FilesIn(), 0);
}

TEST(RecordPaths, TheReportSitsBesideTheRecord) {
  EXPECT_EQ(cli::ReportPath("cal.json"), "cal.txt");
  EXPECT_EQ(cli::ReportPath("/tmp/2026-12-12.rec"), "/tmp/2026-12-12.rec.txt");
  EXPECT_EQ(cli::ReportPath(".json"), ".json.txt");
}

}  // namespace
