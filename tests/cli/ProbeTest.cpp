// check, scan and read on the simulated card and without a port driver.
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <fstream>

#include "CliFixture.h"
#include "SysfsSamples.h"
#include "cli/Ports.h"

namespace {

// One row for each check outcome: extra environment, extra arguments, expected status and a
// substring of standard output.
struct CheckCase {
  const char* Name;
  std::map<std::string, std::string> Env;
  std::vector<std::string> Args;
  int Status;
  const char* Says;
};

void PrintTo(const CheckCase& C, std::ostream* Os) { *Os << C.Name; }

class Check : public CliFixture, public ::testing::WithParamInterface<CheckCase> {};

// Every case gets the sample /proc/ioports. The row's entries are laid over the fixture's default
// environment.
TEST_P(Check, StatusAndWhatItSays) {
  Files["/proc/ioports"] = kPcIoPorts;
  for (const auto& [name, value] : GetParam().Env) Env[name] = value;
  std::vector<std::string> args{"check"};
  args.insert(args.end(), GetParam().Args.begin(), GetParam().Args.end());
  EXPECT_EQ(Run(args), GetParam().Status) << Out.str() << Err.str();
  EXPECT_NE(Out.str().find(GetParam().Says), std::string::npos) << Out.str();
}

// EmptyBus has no simulated card at 300 and reads FF. In ConversionAsTheReadout, -6 V is below the
// range, so it reads as 0 counts, -5.0000 V.
INSTANTIATE_TEST_SUITE_P(
    Cli, Check,
    ::testing::Values(
        CheckCase{"CardAtTheDefaultBase", {}, {}, cli::kDone, "Card at 200: status 00, a card answers"},
        CheckCase{"CardElsewhere", {{"KELTO32_SIM_BASE", "2A8"}}, {"--base", "2a8"}, cli::kDone, "a card answers"},
        CheckCase{"EmptyBus", {}, {"--base", "300"}, cli::kNoCard,
                  "Card at 300: status FF, no card answers (an empty bus reads FF)"},
        CheckCase{"NoDriver", {{"KELTO32_BACKEND", "none"}}, {}, cli::kNoPortAccess, "Port access: none"},
        CheckCase{"UnknownBackendSaysWhy", {{"KELTO32_BACKEND", "bogus"}}, {}, cli::kNoPortAccess,
                  "unknown KELTO32_BACKEND 'bogus'"},
        CheckCase{"ConversionAsTheReadout", {{"KELTO32_SIM_VOLTS", "-6"}}, {"--convert"}, cli::kDone,
                  "Conversion: 0 counts, -5.0000 V"},
        CheckCase{"NoConversionWithoutACard", {}, {"--base", "300", "--convert"}, cli::kNoCard,
                  "Conversion: A/D Error"},
        CheckCase{"Json", {}, {"--format", "json"}, cli::kDone,
                  "{\"requested\": \"sim\", \"backend\": \"sim\", \"port_access\": true, \"reports\": [\"KELTO32: a "
                  "simulated RT16-4K card answers at 200, not a real one (KELTO32_BACKEND=hw reaches the real card)\"], "
                  "\"base\": \"200\", \"conflicts\": [], \"status\": \"00\", \"card\": true}"},
        CheckCase{"SimulatedCardSaysSo", {}, {}, cli::kDone,
                  "Backend: sim\nPort access: works\n  KELTO32: a simulated RT16-4K card answers at 200, not a real one"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(CliFixture, CheckListsTheConflictsAtTheBase) {
  Files["/proc/ioports"] = kPcIoPorts;
  Env["KELTO32_SIM_BASE"] = "3F8";
  // The simulated card sits at 3F8, so the check succeeds and still lists serial's claim.
  EXPECT_EQ(Run({"check", "--base", "3f8"}), cli::kDone);
  EXPECT_NE(Out.str().find("Conflict at 3F8-3FF: 03f8-03ff serial (/proc/ioports)"), std::string::npos) << Out.str();
}

// Bases run from 0x100 to 0x3F8 in steps of 8, so (0x400 - 0x100) / 8 = 96 of them.
TEST_F(CliFixture, ScanFindsTheCardAndSkipsWhatTheKernelClaimed) {
  Files["/proc/ioports"] = kPcIoPorts;
  Env["KELTO32_SIM_BASE"] = "2A8";
  EXPECT_EQ(Run({"scan", "--format", "json"}), cli::kDone);
  // 170, 1F0, 3C0 to 3D8 and 3F8 are claimed: 96 bases less 7.
  EXPECT_NE(Out.str().find("\"probed\": 89"), std::string::npos) << Out.str();
  EXPECT_NE(Out.str().find("{\"base\": \"3F8\", \"what\": \"serial\", \"source\": \"/proc/ioports\"}"),
            std::string::npos);
  EXPECT_NE(Out.str().find("\"answers\": [{\"base\": \"2A8\", \"status\": \"00\"}]"), std::string::npos) << Out.str();

  // Once parport0 claims 2A8, scan skips the only base where the card is, so no card answers and
  // the status is kNoCard.
  Files["/proc/ioports"] += "  02a8-02af : parport0\n";
  EXPECT_EQ(Run({"scan"}), cli::kNoCard);
  EXPECT_NE(Out.str().find("2A8 (parport0)"), std::string::npos) << Out.str();
  EXPECT_NE(Out.str().find("No card answers."), std::string::npos);
}

TEST_F(CliFixture, ScanSkipsWhatSysfsShowsAnOrdinaryUser) {
  // Files is replaced by the sysfs sample, and the hidden ioports is added on top.
  Files = QemuPcSysfs();
  Files["/proc/ioports"] = kPcIoPortsHidden;
  Env["KELTO32_SIM_BASE"] = "2A8";
  EXPECT_EQ(Run({"scan"}), cli::kDone);
  // 170, 1F0, 370 and 378, 3B0 and 3B8, 3C0 to 3D8, 3F0 and 3F8 are claimed: 96 bases less 12.
  EXPECT_NE(Out.str().find("Probed 84 bases"), std::string::npos) << Out.str();
  EXPECT_NE(Out.str().find("Skipped, claimed (/sys/bus/pci, /sys/bus/pnp): 170 (PCI 0000:00:01.1 IDE controller) "),
            std::string::npos)
      << Out.str();
  EXPECT_NE(Out.str().find(" 3F8 (serial port (PNP0501, 00:05))\n"), std::string::npos) << Out.str();
  EXPECT_NE(Out.str().find("A card answers at 2A8"), std::string::npos) << Out.str();
}

// Files is empty, so /proc/ioports cannot be read. Even so, scan probes 200 and finds the card
// there.
TEST_F(CliFixture, ScanOfTheSimulatedCardIgnoresTheClassicGuess) {
  // Without the kernel's list the classic devices (a game port at 200) are only guessed;
  // a simulated bus cannot disturb them.
  EXPECT_EQ(Run({"scan"}), cli::kDone) << Out.str();
  EXPECT_NE(Out.str().find("A card answers at 200 (status 00)"), std::string::npos) << Out.str();
}

// A stand-in port helper that serves 2A8 and 300 (its greeting says so) and answers every
// read with 0x00 at 300 (a card's idle status) and 0xFF elsewhere; it records the bases moved to.
const char* const kTwoBaseHelper = R"(#!/usr/bin/python3
import socket, sys
s = socket.socket(fileno=3)
s.send(bytes([0, 0, 0xA8, 0x02, 0x00, 0x03]))
moves = open(sys.argv[0] + ".moves", "w")
base = None
while True:
    m = s.recv(16)
    if not m:
        break
    op, seq, port = m[0], m[1], m[2] | m[3] << 8
    if op == 1:
        base = port
        moves.write("%X\n" % port)
        moves.flush()
    s.send(bytes([0, seq, 0x00 if op == 2 and base == 0x300 and port != 0x61 else 0xFF]))
)";

// The helper's greeting lists the bases it serves. Scan probes only those, moving to each in turn,
// as the moves file shows.
TEST_F(CliFixture, ScanOnTheRealBusProbesOnlyTheBasesTheHelperServes) {
  // The process id in the name keeps concurrent test runs from sharing one helper file.
  const std::string helper = testing::TempDir() + "two-base-helper-" + std::to_string(getpid());
  std::ofstream(helper) << kTwoBaseHelper;
  // The helper is run as a program, so it must be executable.
  chmod(helper.c_str(), 0700);
  Env["KELTO32_BACKEND"] = "hw";
  Env["KELTO32_HELPER"] = helper;
  EXPECT_EQ(Run({"scan"}), cli::kDone) << Out.str() << Err.str();
  kelto32::SetPortBackend(nullptr);  // ends the helper: the record of its moves is whole
  EXPECT_NE(Out.str().find("Probed 2 bases an administrator allowed: 2A8 300\n"), std::string::npos) << Out.str();
  EXPECT_NE(Out.str().find("A card answers at 300 (status 00)"), std::string::npos) << Out.str();
  std::ifstream moves(helper + ".moves");
  std::stringstream moved;
  moved << moves.rdbuf();
  EXPECT_EQ(moved.str(), "2A8\n300\n");
  // Both the helper and the record of its moves are removed from the temporary folder.
  unlink(helper.c_str());
  unlink((helper + ".moves").c_str());
}

TEST_F(CliFixture, ScanWithoutPortAccess) {
  Env["KELTO32_BACKEND"] = "none";
  // Without port access, scan ends with kNoPortAccess.
  EXPECT_EQ(Run({"scan"}), cli::kNoPortAccess);
}

// Counts follow from a 4096-code range 10 V wide: bipolar puts 2.5 V at (2.5 + 5) / 10 * 4096 =
// 3072, and unipolar puts it at 2.5 / 10 * 4096 = 1024.
struct ReadCase {
  const char* Name;
  const char* Gain;
  const char* Volts;  // applied to the simulated card
  int Counts;         // the noiseless result
  double Reading;     // volts on the gain's range
  double Lsb;         // volts per count on that range
};

void PrintTo(const ReadCase& C, std::ostream* Os) { *Os << C.Name; }

class Read : public CliFixture, public ::testing::WithParamInterface<ReadCase> {};

// The gain is written as the wizard writes it, so the simulated card measures on that range.
TEST_P(Read, CsvLinesOnTheGainsRange) {
  // Every row measures on the simulated card, with its applied voltage taken from the environment.
  Env["KELTO32_SIM_VOLTS"] = GetParam().Volts;
  ASSERT_EQ(Run({"read", "--gain", GetParam().Gain, "--count", "5", "--rate", "1000", "--format", "csv"}), cli::kDone)
      << Err.str();
  const auto lines = OutLines();
  ASSERT_EQ(lines.size(), 5u) << Out.str();
  for (const std::string& line : lines) {
    int counts = 0;
    double time = 0, volts = 0;
    // Each CSV line has to hold exactly three fields: time, counts and volts.
    ASSERT_EQ(std::sscanf(line.c_str(), "%lf,%d,%lf", &time, &counts, &volts), 3) << line;
    // A spread of 2 counts, and 2.5 LSB in volts, leaves room for noise in the simulation.
    EXPECT_LE(std::abs(counts - GetParam().Counts), 2) << line;
    EXPECT_NEAR(volts, GetParam().Reading, 2.5 * GetParam().Lsb) << line;
  }
  // Standard error: that the card is simulated, then the summary.
  EXPECT_EQ(Err.str().rfind("KELTO32: a simulated RT16-4K card answers at 200, not a real one", 0), 0u) << Err.str();
  EXPECT_NE(Err.str().find("\n5 conversions: min "), std::string::npos) << Err.str();
}

INSTANTIATE_TEST_SUITE_P(Cli, Read,
                         ::testing::Values(ReadCase{"Bipolar", "bipolar", "2.5", 3072, 2.5, 10.0 / 4096},
                                           ReadCase{"Unipolar", "unipolar", "2.5", 1024, 2.5, 10.0 / 4096},
                                           ReadCase{"X500", "x500", "0.01", 2048, 0.01, 10.0 / 4096 / 500}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// There is no card at 300, so both conversions fail. That gives two error lines plus the summary
// line, three in all.
TEST_F(CliFixture, ReadWithoutACardFailsEveryConversionAndSaysSo) {
  EXPECT_EQ(Run({"read", "--base", "300", "--count", "2", "--rate", "1000"}), cli::kNoCard);
  EXPECT_EQ(OutLines().size(), 3u) << Out.str();
  EXPECT_NE(Out.str().find("A/D Error"), std::string::npos);
  EXPECT_NE(Out.str().find("0 conversions, 2 failed (A/D Error)"), std::string::npos) << Out.str();
}

TEST_F(CliFixture, ReadWithoutPortAccessWritesNothing) {
  Env["KELTO32_BACKEND"] = "none";
  // Without port access, read ends with kNoPortAccess, prints nothing on standard output and says
  // why on standard error.
  EXPECT_EQ(Run({"read", "--count", "2"}), cli::kNoPortAccess);
  EXPECT_EQ(Out.str(), "");
  EXPECT_NE(Err.str().find("no port access"), std::string::npos);
}

TEST(ReadSummary, MinMaxMeanAndSampleDeviation) {
  // The second argument is the count of failed conversions. The mean is 7/3, and the deviations
  // -4/3, -1/3 and 5/3 give the squares.
  const cli::TSummary s = cli::Summarise({1.0, 2.0, 4.0}, 1);
  EXPECT_EQ(s.Count, 3);
  EXPECT_EQ(s.Failed, 1);
  EXPECT_DOUBLE_EQ(s.Min, 1.0);
  EXPECT_DOUBLE_EQ(s.Max, 4.0);
  EXPECT_DOUBLE_EQ(s.Mean, 7.0 / 3);
  EXPECT_NEAR(s.Sigma, std::sqrt(7.0 / 3), 1e-12);  // squares 42/9 over n - 1 = 2
  // An empty input gives a count of 0.
  EXPECT_EQ(cli::Summarise({}, 0).Count, 0);
}

}  // namespace
