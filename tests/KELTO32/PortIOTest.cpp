/*
 * Tests the simulated converter card and how the port backend is chosen. Each conversion runs the
 * program's own card::Convert while a counting wrapper around a TSimulatedCard is installed as the
 * global port backend, and the wrapper is removed right after. The wrapper counts status reads
 * that find the converter busy. Other tests read the card's registers directly, or run
 * CreateBackend with an injected environment lookup and report sink, so no process state is
 * touched. One test instead clears the real environment and captures standard error to see the
 * program's own default choice.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <set>

#include "KELTO32/PortIO.h"
#include "KELTO32/SimulatedCard.h"
#include "card/Conversion.h"

using namespace kelto32;

namespace {

// Base port of every card in these tests; it is also the base the simulator picks when
// KELTO32_SIM_BASE is unset (the "Defaults" case below).
constexpr std::uint16_t kBase = 0x200;

// The seed goes into the card's settings along with base and input voltage; it defaults to 1
// unless a test passes another.
TSimulatedCard Card(double Volts, std::uint32_t Seed = 1) { return TSimulatedCard({kBase, Volts, Seed}); }

// The card's ports as the program reaches them, counting the status reads that find the
// converter busy (bit 7 of offset 2).
class TCountingPorts final : public TPortBackend {
 public:
  // Holds a reference and does not own the card, so the wrapped card must outlive the wrapper;
  // Convert keeps both within one call.
  explicit TCountingPorts(TPortBackend& Card) : FCard(Card) {}
  std::uint16_t Read(std::uint16_t Port) override {
    const std::uint16_t v = FCard.Read(Port);
    // Only reads of offset 2 with bit 7 set are counted; the value is passed back unchanged, so
    // the routine under test sees the card exactly.
    if (Port == kBase + 2 && (v & 0x80)) ++BusyReads;
    return v;
  }
  void Write(std::uint16_t Port, std::uint8_t Value) override { FCard.Write(Port, Value); }
  std::string Name() const override { return FCard.Name(); }
  // Public so Convert can read it after ownership of the wrapper has moved into the backend slot.
  int BusyReads = 0;

 private:
  TPortBackend& FCard;
};

// The result of one conversion: how many polls found the card busy, and the counts it returned.
struct Conversion {
  int BusyReads = 0;
  int Counts = -1;  // -1: the conversion failed
};

// One conversion made by the program's own conversion routine, after the gain is written.
Conversion Convert(TPortBackend& Card, std::uint8_t Gain) {
  // The gain goes straight to the card before the wrapper is installed, so this write is not part
  // of what the wrapper sees.
  Card.Write(kBase + 3, Gain);
  auto ports = std::make_unique<TCountingPorts>(Card);
  // A reference is kept before the pointer is moved away, so the count stays readable for as long
  // as the backend holds the wrapper.
  TCountingPorts& counted = *ports;
  SetPortBackend(std::move(ports));
  // card::Convert reaches the ports only through the installed backend, which is how the wrapper
  // sees its status reads.
  const card::TConversion c = card::Convert(kBase);
  // Built before the backend is cleared, because clearing it releases the wrapper that `counted`
  // refers to.
  Conversion result{counted.BusyReads, c.Ok ? c.Counts : -1};
  // Uninstalling matters: the wrapper refers to a card local to the calling test, and a later call
  // to CurrentBackend would otherwise reach it after it is gone.
  SetPortBackend(nullptr);
  return result;
}

// One input voltage and gain code, with the ideal count the card should give for them.
struct CountsCase {
  const char* Name;
  double Volts;
  std::uint8_t Gain;
  int Counts;
};

// Names the case in gtest's failure output, instead of a byte dump of the struct.
void PrintTo(const CountsCase& C, std::ostream* Os) { *Os << C.Name; }

class SimulatedCounts : public ::testing::TestWithParam<CountsCase> {};

TEST_P(SimulatedCounts, ResultStaysWithinOneCountOfTheIdealValue) {
  TSimulatedCard card = Card(GetParam().Volts);
  // First checks that the table agrees with the card's noiseless model, so a wrong table value
  // fails here and not as noise.
  EXPECT_EQ(TSimulatedCard::IdealCounts(GetParam().Volts, GetParam().Gain), GetParam().Counts);
  std::set<int> seen;
  for (int i = 0; i < 200; ++i) {
    const Conversion c = Convert(card, GetParam().Gain);
    EXPECT_EQ(c.BusyReads, 3);  // the simulated card converts in three status reads
    // Noise may move a single result by at most one count either way from the ideal value.
    EXPECT_LE(std::abs(c.Counts - GetParam().Counts), 1) << c.Counts;
    seen.insert(c.Counts);
  }
  // Even clamped inputs must stay within the 12-bit range 0 to 4095.
  EXPECT_GE(*seen.begin(), 0);
  EXPECT_LE(*seen.rbegin(), 4095);
}

// With gain 0 the range is bipolar, -5 V to +5 V over 4096 counts (about 2.44 mV each): 0 V gives
// 2048, and 4.9976 V gives (4.9976 + 5) / 10 × 4096 ≈ 4095.02, so 4095. Gain 9 is unipolar, so 5 V
// is half scale. Gain 4 falls back to the bipolar range.
INSTANTIATE_TEST_SUITE_P(
    Sim, SimulatedCounts,
    ::testing::Values(CountsCase{"MinusFiveVoltsBipolar", -5.0, 0, 0}, CountsCase{"ZeroBipolar", 0.0, 0, 2048},
                      CountsCase{"FullScaleBipolar", 4.9976, 0, 4095}, CountsCase{"ClampedBelow", -7.0, 0, 0},
                      CountsCase{"ClampedAbove", 6.0, 0, 4095}, CountsCase{"HalfScaleUnipolar", 5.0, 9, 2048},
                      CountsCase{"NegativeUnipolarClamps", -1.0, 9, 0}, CountsCase{"TenMillivoltsX500", 0.01, 15, 2048},
                      CountsCase{"UnknownGainMeasuresBipolar", 0.0, 4, 2048}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// 0.0012 V is 0.0012 × 409.6 ≈ 0.49 counts above 2048, nearly half-way between codes, so the noise
// gives 2048 and 2049 and nothing else.
TEST(SimulatedCard, MidrangeInputFlickersBetweenNeighbouringCodes) {
  TSimulatedCard card = Card(0.0012);
  std::set<int> seen;
  for (int i = 0; i < 200; ++i) seen.insert(Convert(card, 0).Counts);
  EXPECT_EQ(seen, (std::set<int>{2048, 2049}));
}

TEST(SimulatedCard, RegistersOutsideTheCardReadAsAnEmptyBusAndPort61AsSystemControl) {
  TSimulatedCard card = Card(0.0);
  // Ports just below the base (0x1FF), just past its four registers (0x204), and far away all read
  // 0xFF.
  for (std::uint16_t port : {0x1FF, 0x204, 0x300, 0x000, 0xFFFF}) EXPECT_EQ(card.Read(port), 0xFF) << port;
  card.Write(0x204, 0);  // dropped, and no conversion starts
  // A status of 0 has bit 7 clear, meaning no conversion is running.
  EXPECT_EQ(card.Read(kBase + 2), 0x00);
  EXPECT_EQ(card.Read(0x61), TSimulatedCard::kSystemControl);
  // This differs from the "none" backend, which answers kDriverMissing on every port, including
  // 0x61.
  EXPECT_NE(card.Read(0x61), kDriverMissing);
  card.Write(kBase + 3, 15);
  // The gain register written at offset 3 can be read back through Gain().
  EXPECT_EQ(card.Gain(), 15);
  card.Write(kBase + 1, 7);  // only a write of 0 starts a conversion
  EXPECT_EQ(card.Read(kBase + 2), 0x00);
}

TEST(SimulatedCard, TheLowNibbleOfTheLowByteIsNoiseThatReadersIgnore) {
  TSimulatedCard card = Card(0.0);
  std::set<int> nibbles;
  for (int i = 0; i < 100; ++i) {
    Convert(card, 0);
    // Offset 0 holds the low byte. Over 100 conversions at a fixed 0 V input, more than four
    // distinct low nibbles must appear, so the nibble is not a constant.
    nibbles.insert(card.Read(kBase) & 0x0F);
  }
  EXPECT_GT(nibbles.size(), 4u);
}

// ---- Selection from the environment -------------------------------------------------------

struct Selection {
  std::unique_ptr<TPortBackend> Backend;
  std::vector<std::string> Reports;
};

// Runs CreateBackend with a lookup over a copy of the given map in place of the process
// environment; names not in the map give nullptr. Every report line is collected rather than
// printed.
Selection Select(std::map<std::string, std::string> Env) {
  Selection s;
  s.Backend = CreateBackend(
      [&](const char* Name) -> const char* {
        auto it = Env.find(Name);
        return it == Env.end() ? nullptr : it->second.c_str();
      },
      [&](const std::string& Line) { s.Reports.push_back(Line); });
  return s;
}

TEST(Backend, SimulatedCardIsTheDefaultAndNoneAnswers0xAA55) {
  Selection sim = Select({});
  EXPECT_EQ(sim.Backend->Name(), "sim");
  // With an injected environment the default choice reports nothing; the start message in the next
  // test comes only from the program's own choice.
  EXPECT_TRUE(sim.Reports.empty());

  Selection none = Select({{"KELTO32_BACKEND", "none"}});
  EXPECT_EQ(none.Backend->Name(), "none");
  // Every port answers kDriverMissing, including the system port and the card's base and status.
  for (std::uint16_t port : {0x61, 0x200, 0x202, 0x0}) EXPECT_EQ(none.Backend->Read(port), kDriverMissing);
}

// The program's own choice (no backend installed, KELTO32_BACKEND unset in the tests) says on
// standard error that the card is simulated.
TEST(Backend, TheProgramsSimulatedCardSaysSoAtStart) {
  // CurrentBackend reads the real environment, so both variables are cleared to get the defaults.
  unsetenv("KELTO32_BACKEND");
  unsetenv("KELTO32_SIM_BASE");
  // With no backend installed, CurrentBackend must make its own choice, which is what prints the
  // message.
  SetPortBackend(nullptr);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(CurrentBackend().Name(), "sim");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "KELTO32: a simulated RT16-4K card answers at 200, not a real one (KELTO32_BACKEND=hw reaches the real "
            "card)\n");
  // Removes the simulator chosen here so later tests start with no backend installed.
  SetPortBackend(nullptr);
}

TEST(Backend, AnUnknownBackendIsReportedWithTheValidNamesAndFallsBackToNone) {
  // Only the exact names are accepted, so "simulated" fails. A bad name gives "none" rather than
  // the default "sim", along with one report.
  Selection s = Select({{"KELTO32_BACKEND", "simulated"}});
  EXPECT_EQ(s.Backend->Name(), "none");
  ASSERT_EQ(s.Reports.size(), 1u);
  EXPECT_NE(s.Reports[0].find("sim, hw, none"), std::string::npos);
}

struct SimEnvCase {
  const char* Name;
  const char* Base;
  const char* Volts;
  std::uint16_t ExpectedBase;
  double ExpectedVolts;
  std::size_t Reports;
};

void PrintTo(const SimEnvCase& C, std::ostream* Os) { *Os << C.Name; }

class SimulatorSettings : public ::testing::TestWithParam<SimEnvCase> {};

TEST_P(SimulatorSettings, ComeFromTheEnvironmentWithBadValuesReported) {
  std::map<std::string, std::string> env;
  // A null field leaves the variable unset, which is not the same as setting it to an empty
  // string.
  if (GetParam().Base) env["KELTO32_SIM_BASE"] = GetParam().Base;
  if (GetParam().Volts) env["KELTO32_SIM_VOLTS"] = GetParam().Volts;
  Selection s = Select(env);
  // The cast fails unless the chosen backend is a TSimulatedCard, as it must be with
  // KELTO32_BACKEND unset.
  auto* card = dynamic_cast<TSimulatedCard*>(s.Backend.get());
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->Base(), GetParam().ExpectedBase);
  EXPECT_DOUBLE_EQ(card->Volts(), GetParam().ExpectedVolts);
  EXPECT_EQ(s.Reports.size(), GetParam().Reports);
}

// The base is hex without a prefix, from 100 to 3F8 in steps of 8. Each bad value gives exactly
// one report and is replaced by its default of 0x200 or 0.0012 V. Voltages may be negative.
INSTANTIATE_TEST_SUITE_P(
    Sim, SimulatorSettings,
    ::testing::Values(SimEnvCase{"Defaults", nullptr, nullptr, 0x200, 0.0012, 0},
                      SimEnvCase{"Base2A0", "2a0", "-4.9988", 0x2A0, -4.9988, 0},
                      SimEnvCase{"LowestBase", "100", nullptr, 0x100, 0.0012, 0},
                      SimEnvCase{"HighestBase", "3F8", nullptr, 0x3F8, 0.0012, 0},
                      SimEnvCase{"BaseNotOnAStepOf8", "201", nullptr, 0x200, 0.0012, 1},
                      SimEnvCase{"BaseBelowRange", "F8", nullptr, 0x200, 0.0012, 1},
                      SimEnvCase{"BaseAboveRange", "400", nullptr, 0x200, 0.0012, 1},
                      SimEnvCase{"BaseNotHex", "0x2g0", nullptr, 0x200, 0.0012, 1},
                      SimEnvCase{"VoltsNotANumber", nullptr, "five", 0x200, 0.0012, 1}),
    [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
