// The coach's verdict from a window of conversions, and the window itself: the one
// computation the command line's coach and the program's show.
#include <gtest/gtest.h>

#include <deque>
#include <map>

#include "card/CoachStatistics.h"

namespace {

struct VerdictCase {
  const char* Name;
  int LowerCode;
  std::map<int, int> Codes;  // code -> how many
  int Failed;
  card::TVerdict Verdict;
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
  // Without a pot argument the verdict text ends without naming a pot.
  const card::TWindowStats s = card::Analyse(window, c.LowerCode);
  EXPECT_EQ(s.Verdict, c.Verdict);
  EXPECT_NEAR(s.MeanLsb, c.MeanLsb, 1e-9);
  EXPECT_EQ(card::VerdictText(s), c.Text);
  // Only successful conversions reach the histogram, so the ten failures in one case leave it
  // unchanged.
  EXPECT_EQ(s.Histogram, c.Codes);
}

// MeanLsb is the mean code minus LowerCode + 0.5. For example, 13 at 2048 and 37 at 2049 give
// 2048.74, so 0.24, in band; 38 of 50 at 2049 is above 75 % and reads high by 0.26, printed as
// 0.3. A spread over more than two codes is noisy while its mean stays within a quarter LSB. At
// the range ends the reading is "at least 0.5 LSB", and with no successful conversion there is no
// reading.
INSTANTIATE_TEST_SUITE_P(
    Coach, Verdict,
    ::testing::Values(
        VerdictCase{"EvenFlicker", 0, {{0, 25}, {1, 25}}, 0, card::TVerdict::InBand, 0, "in band"},
        VerdictCase{"UpperAt74Percent", 2048, {{2048, 13}, {2049, 37}}, 0, card::TVerdict::InBand, 0.24, "in band"},
        // The band's edges belong to it: exactly 25 % and 75 % of either code are in band.
        VerdictCase{"UpperAtExactly25Percent", 2048, {{2048, 3}, {2049, 1}}, 0, card::TVerdict::InBand, -0.25,
                    "in band"},
        VerdictCase{"UpperAtExactly75Percent", 2048, {{2048, 1}, {2049, 3}}, 0, card::TVerdict::InBand, 0.25,
                    "in band"},
        VerdictCase{"UpperAt76Percent", 2048, {{2048, 12}, {2049, 38}}, 0, card::TVerdict::High, 0.26,
                    "high by 0.3 LSB: lower the reading"},
        VerdictCase{"LowerAt76Percent", 2048, {{2048, 38}, {2049, 12}}, 0, card::TVerdict::Low, -0.26,
                    "low by 0.3 LSB: raise the reading"},
        VerdictCase{"OneCodeBelow", 2048, {{2048, 50}}, 0, card::TVerdict::Low, -0.5,
                    "low by 0.5 LSB: raise the reading"},
        VerdictCase{"StuckAtTheBottomOfTheRange", 0, {{0, 50}}, 0, card::TVerdict::Low, -0.5,
                    "at the bottom of the range, at least 0.5 LSB low: raise the reading"},
        VerdictCase{"StuckAtTheTopOfTheRange", 4094, {{4095, 50}}, 0, card::TVerdict::High, 0.5,
                    "at the top of the range, at least 0.5 LSB high: lower the reading"},
        VerdictCase{"TwoCodesTooHigh", 2048, {{2050, 25}, {2051, 25}}, 0, card::TVerdict::High, 2.0,
                    "high by 2.0 LSB: lower the reading"},
        VerdictCase{"WideSpreadAroundTheTransition", 2048, {{2047, 5}, {2048, 20}, {2049, 20}, {2050, 5}}, 0,
                    card::TVerdict::Noisy, 0, "noisy"},
        // A spread whose mean lies exactly a quarter LSB off the transition is still centred.
        VerdictCase{"WideSpreadWithTheMeanAtAQuarterLsb", 2048, {{2047, 1}, {2049, 2}, {2050, 1}}, 0,
                    card::TVerdict::Noisy, 0.25, "noisy"},
        VerdictCase{"WideSpreadOffCentre", 2048, {{2048, 10}, {2049, 20}, {2050, 20}}, 0, card::TVerdict::High, 0.7,
                    "high by 0.7 LSB: lower the reading"},
        VerdictCase{"FailuresLeftOutOfTheShares", 0, {{0, 20}, {1, 20}}, 10, card::TVerdict::InBand, 0, "in band"},
        VerdictCase{"NothingConverted", 0, {}, 50, card::TVerdict::NoReading, 0, "no reading (A/D Error)"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(Verdict, NamesThePotThatMovesTheReading) {
  std::deque<card::TConversion> window(50, card::TConversion{true, 2050});
  // 50 conversions at 2050 against 2048 give 2050 - 2048.5 = 1.5, and pot 2 adds "with RP2".
  EXPECT_EQ(card::VerdictText(card::Analyse(window, 2048, 2)), "high by 1.5 LSB: lower the reading with RP2");
  window.assign(50, card::TConversion{true, 0});
  EXPECT_EQ(card::VerdictText(card::Analyse(window, 0, 2)),
            "at the bottom of the range, at least 0.5 LSB low: raise the reading with RP2");
}

TEST(CoachWindow, KeepsTheLastConversionsOnly) {
  // A window of three that is given five conversions keeps 3, 4 and 5, losing the oldest at the
  // front.
  card::TWindow window(3);
  for (int code : {1, 2, 3, 4, 5}) window.Add({true, code});
  ASSERT_TRUE(window.Full());
  const auto& kept = window.Conversions();
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_EQ(kept.front().Counts, 3);
  EXPECT_EQ(kept.back().Counts, 5);
}

}  // namespace
