// The simulated card's trim pots: each shifts the transfer function as its calibration step
// implies, set from KELTO32_SIM_TRIM or turned.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "KELTO32/SimulatedCard.h"

using namespace kelto32;

namespace {

constexpr std::uint16_t kBase = 0x200;

// One conversion as the readout makes it: start, wait for the status, read the result.
int Convert(TSimulatedCard& Card) {
  Card.Write(kBase + 1, 0);
  while (Card.Read(kBase + 2) & 0x80) {
  }
  return (Card.Read(kBase + 1) & 0xFF) * 16 + (Card.Read(kBase + 0) & 0xFF) / 16;
}

double MeanCounts(TSimulatedCard& Card, int N) {
  double sum = 0;
  for (int i = 0; i < N; ++i) sum += Convert(Card);
  return sum / N;
}

TSimulatedCard CardAt(double Volts, std::uint8_t Gain, const TSimulatedCard::TTrim& Trim = {}) {
  TSimulatedCard card({kBase, Volts, 7, Trim});
  card.Write(kBase + 3, Gain);
  return card;
}

struct ShiftCase {
  const char* Name;
  const char* Trim;
  std::uint8_t Gain;
  double Volts;
  double Shift;  // counts, from the model
};

void PrintTo(const ShiftCase& C, std::ostream* Os) { *Os << C.Name; }

class TrimShift : public ::testing::TestWithParam<ShiftCase> {};

// Inputs sit half-way between codes, so the mean of many conversions measures the shift.
TEST_P(TrimShift, MovesTheMeanByTheGivenLsb) {
  const ShiftCase& c = GetParam();
  const auto trim = TSimulatedCard::ParseTrim(c.Trim);
  ASSERT_TRUE(trim);
  TSimulatedCard plain = CardAt(c.Volts, c.Gain), trimmed = CardAt(c.Volts, c.Gain, *trim);
  EXPECT_NEAR(MeanCounts(trimmed, 2000) - MeanCounts(plain, 2000), c.Shift, 0.05);
}

INSTANTIATE_TEST_SUITE_P(
    SimulatedCard, TrimShift,
    ::testing::Values(
        // RP2: the bipolar offset, whole at negative full scale (-4.9988 V: the 0|1 transition).
        ShiftCase{"Rp2AtNegativeFullScale", "RP2=+3", 0, -4.9988 + 5.0 / 2048 * 5, 3.0},
        // RP1: the gain, pivoting about the bottom: half its error at midrange, nearly none at the bottom.
        ShiftCase{"Rp1AtMidrange", "RP1=+2", 0, 0.0012, 1.0},
        ShiftCase{"Rp1NearTheBottom", "rp1=+2", 0, -4.9988 + 5.0 / 2048 * 5, 2.0 * 5.4915 / 4096},
        ShiftCase{"Rp3IsTheUnipolarOffset", "RP3=-2.5", 9, 2.5012, -2.5},
        ShiftCase{"Rp3LeavesBipolarAlone", "RP3=-2.5", 0, 0.0012, 0},
        ShiftCase{"Rp5OnEveryGain", "RP5=+1.5", 9, 2.5012, 1.5},
        ShiftCase{"Rp4WholeAtX500", "RP4=+4", 15, 0.01 + 10.0 / 4096 / 500 / 2, 4.0},
        ShiftCase{"Rp4AFiveHundredthAtX1", "RP4=+50", 0, 0.0012, 0.1}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Turning RP2 up across the 0|1 transition of step 4 moves the share of the upper code up,
// never down: the same noise is drawn for every position (the same seed), so the share is
// monotonic exactly, from code 0 only to code 1 nearly only.
TEST(SimulatedCard, TurningRp2MovesTheStep4ShareMonotonically) {
  double previous = -1;
  for (int tenths = -10; tenths <= 5; ++tenths) {
    TSimulatedCard card = CardAt(-4.9988, 0, {0, tenths / 10.0, 0, 0, 0});
    int upper = 0;
    for (int i = 0; i < 400; ++i) upper += Convert(card) == 1;
    const double share = upper / 400.0;
    if (tenths == -10) {
      EXPECT_EQ(share, 0);
    }
    EXPECT_GE(share, previous) << "RP2 = " << tenths / 10.0;
    previous = share;
  }
  EXPECT_GT(previous, 0.95);
}

TEST(SimulatedCard, APotTurnsWithinItsReach) {
  TSimulatedCard card = CardAt(0, 0);
  card.TurnPot(2, 0.1);
  card.TurnPot(2, 0.1);
  EXPECT_NEAR(card.Trim(2), 0.2, 1e-12);
  card.TurnPot(1, -1000);
  EXPECT_EQ(card.Trim(1), -TSimulatedCard::kMaxTrim);
}

TEST(SimulatedCard, TrimListsThatAreNotOneAreRefusedWhole) {
  for (const char* bad : {"RP6=1", "RP0=1", "RP1", "RP1=", "RP1=abc", "RP1=2x", "RP1=101", "RP1=inf", "RX1=1",
                          "RP1=1,,RP2=2", "RP1=1;RP2=2"})
    EXPECT_FALSE(TSimulatedCard::ParseTrim(bad)) << bad;
  const auto trim = TSimulatedCard::ParseTrim("RP1=+2.5,RP2=-3,rp5=0.5");
  ASSERT_TRUE(trim);
  EXPECT_EQ(*trim, (TSimulatedCard::TTrim{2.5, -3, 0, 0, 0.5}));
}

TEST(SimulatedCard, ABadTrimVariableIsReportedAndNoErrorsTaken) {
  std::vector<std::string> reports;
  const std::map<std::string, std::string> env{{"KELTO32_SIM_TRIM", "RP9=1"}};
  auto card = TSimulatedCard::FromEnvironment(
      [&](const char* Name) -> const char* {
        const auto e = env.find(Name);
        return e == env.end() ? nullptr : e->second.c_str();
      },
      [&](const std::string& Line) { reports.push_back(Line); });
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("KELTO32_SIM_TRIM 'RP9=1'"), std::string::npos) << reports[0];
  for (int pot = 1; pot <= TSimulatedCard::kPots; ++pot) EXPECT_EQ(card->Trim(pot), 0);
}

}  // namespace
