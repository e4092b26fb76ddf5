// rt16-4k setup's answers, text and JSON, for every card base, every IRQ jumper and every
// input mode (each at least once, across typed spellings and errors), against a recorded
// file. The answers must not change when the code behind them moves; a deliberate change
// records the file anew: RT16_4K_RECORD_SETUP=1 ctest -R SetupGolden, then review the diff.
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "CliFixture.h"
#include "SysfsSamples.h"

namespace {

std::string SeList(unsigned Mode) {
  std::string list;
  for (int n = 0; n < 8; ++n)
    if (Mode & (1u << n)) list += (list.empty() ? "" : ",") + std::to_string(n);
  return list;
}

// The invocations: every base with an IRQ and a mode that vary with it, every mode, every
// IRQ and none, typed spellings the switch corrects, and refusals.
std::vector<std::vector<std::string>> Invocations() {
  std::vector<std::vector<std::string>> all;
  char hex[16];
  for (unsigned i = 0, base = 0x100; base <= 0x3F8; ++i, base += 8) {
    std::snprintf(hex, sizeof hex, i % 2 ? "%X" : "%x", base);
    std::vector<std::string> a{"setup", hex, "--irq", std::to_string(2 + i % 6)};
    if (const std::string se = SeList((i * 37) % 256); !se.empty()) a.insert(a.end(), {"--se", se});
    all.push_back(a);
  }
  for (unsigned mode = 0; mode < 256; ++mode) {
    std::vector<std::string> a{"setup", "2A0", "--irq", std::to_string(2 + mode % 6)};
    if (const std::string se = SeList(mode); !se.empty()) a.insert(a.end(), {"--se", se});
    all.push_back(a);
  }
  for (int irq = 2; irq <= 7; ++irq) all.push_back({"setup", "300", "--irq", std::to_string(irq)});
  for (const char* typed : {"300", "0x2A0", "0X2a0", " 2A0 ", "12A0", "FFFFFFFF", "7FFFFFFF", "7", "2A7", "0",
                            "000300", "3FF", "3f8h", "$2A0", "10000"})
    all.push_back({"setup", typed});
  for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
           {"setup"}, {"setup", "zz"}, {"setup", ""}, {"setup", "123456789"}, {"setup", "300", "--irq", "8"},
           {"setup", "300", "--irq", "1"}, {"setup", "300", "--irq", "x"}, {"setup", "300", "--se", "8"},
           {"setup", "300", "--se", "1,,2"}, {"setup", "300", "--format", "xml"}, {"setup", "300", "400"}})
    all.push_back(bad);
  const std::size_t plain = all.size();
  for (std::size_t i = 0; i < plain; ++i) {
    std::vector<std::string> json = all[i];
    json.insert(json.end(), {"--format", "json"});
    all.push_back(json);
  }
  return all;
}

std::string Record(const std::vector<std::string>& Args, int Status, const std::string& Out, const std::string& Err) {
  std::string r = "$";
  for (const std::string& a : Args) r += " [" + a + "]";
  return r + "\nstatus " + std::to_string(Status) + "\n--- out\n" + Out + "--- err\n" + Err + "===\n";
}

class SetupGolden : public CliFixture {};

TEST_F(SetupGolden, EveryBaseIrqAndModeAnswersAsRecorded) {
  // A machine an ordinary user sees: sysfs claims, the hardware column of /proc/interrupts.
  for (const auto& [path, text] : QemuPcSysfs()) Files[path] = text;
  Files["/proc/ioports"] = kPcIoPortsHidden;
  Files["/proc/interrupts"] = kInterrupts;
  std::string all;
  for (const std::vector<std::string>& args : Invocations()) {
    const int status = Run(args);
    all += Record(args, status, Out.str(), Err.str());
  }
  const std::string path = std::string(SETUP_GOLDEN);
  if (std::getenv("RT16_4K_RECORD_SETUP")) {
    std::ofstream(path, std::ios::binary) << all;
    GTEST_SKIP() << "recorded " << path;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << "no recorded answers at " << path;
  std::stringstream recorded;
  recorded << in.rdbuf();
  // Compared record by record, so that a difference names its invocation.
  std::istringstream expected(recorded.str()), actual(all);
  std::string e, a;
  int differences = 0;
  const auto next = [](std::istringstream& S, std::string& R) {
    R.clear();
    for (std::string line; std::getline(S, line);) {
      R += line + "\n";
      if (line == "===") return true;
    }
    return !R.empty();
  };
  while (next(expected, e) | next(actual, a))
    if (e != a && ++differences <= 5) ADD_FAILURE() << "recorded:\n" << e << "now:\n" << a;
  EXPECT_EQ(differences, 0);
}

}  // namespace
