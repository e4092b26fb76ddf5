// The port helper's rules and the real-port backend as its client, joined in this process
// through the same messages that travel over the socket pair.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <fstream>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "KELTO32/HardwarePorts.h"
#include "card/CardPorts.h"
#include "porthelper/PortGrant.h"
#include "porthelper/PortHelperSession.h"
#include "porthelper/SystemCallFilter.h"

using namespace kelto32;
using namespace kelto32::helper;
using namespace porthelper;

namespace {

// A PC whose kernel shows a serial port at 3F8 and the IDE controllers.
TClaimedPorts PcClaims() {
  return {{{0x170, 0x177, "ata_piix"}, {0x1F0, 0x1F7, "ata_piix"}, {0x3F8, 0x3FF, "serial"}}, true, {}};
}

struct FakeBus {
  std::vector<std::pair<char, int>> Touched;  // 'r' or 'w', port
  TClaimedPorts Claims = PcClaims();
  TPortBus Bus() {
    return {[this](std::uint16_t Port) {
              Touched.push_back({'r', Port});
              return std::uint8_t{0x42};
            },
            [this](std::uint16_t Port, std::uint8_t) { Touched.push_back({'w', Port}); },
            [this] { return Claims; }};
  }
};

// The helper's side of the socket pair, in this process.
class SessionLink final : public TPortHelperLink {
 public:
  explicit SessionLink(TPortHelperSession& Session, TReply Greeting = {}) : FSession(Session) {
    FPending.push_back(EncodeReply(Greeting));
  }
  bool Send(const TRequest& Request) override {
    const auto bytes = EncodeRequest(Request);
    if (auto reply = FSession.Handle(bytes.data(), bytes.size())) FPending.push_back(*reply);
    return true;
  }
  std::optional<TReply> Receive() override {
    if (FPending.empty()) return std::nullopt;  // disconnected
    const auto bytes = FPending.front();
    FPending.pop_front();
    return ParseReply(bytes.data(), bytes.size());
  }

 private:
  TPortHelperSession& FSession;
  std::deque<std::vector<std::uint8_t>> FPending;
};

struct Client {
  FakeBus Bus;
  TPortHelperSession Session{Bus.Bus()};
  std::vector<std::string> Reports;
  std::unique_ptr<TPortBackend> Backend =
      THardwarePorts::Open([this](const std::string& L) { Reports.push_back(L); },
                           std::make_unique<SessionLink>(Session));
  THardwarePorts& Ports() { return dynamic_cast<THardwarePorts&>(*Backend); }
};

// ---- Which ports reach the bus --------------------------------------------------------------

struct GuardCase {
  const char* Name;
  int Port;  // as the program computes it, before the bus takes it modulo 65536
  bool Read;
  bool Write;
};

void PrintTo(const GuardCase& C, std::ostream* Os) { *Os << C.Name; }

class PortGuard : public ::testing::TestWithParam<GuardCase> {};

TEST_P(PortGuard, OnlyTheCardsRegistersAndReadingPort61ReachTheBus) {
  Client c;
  SetPortBackend(std::move(c.Backend));
  EXPECT_EQ(InPortB(GetParam().Port), GetParam().Read ? 0x42 : 0xFF);
  OutPortB(GetParam().Port, 0);
  std::vector<std::pair<char, int>> expected;
  const int port = static_cast<std::uint16_t>(GetParam().Port);
  if (GetParam().Read) expected.push_back({'r', port});
  if (GetParam().Write) expected.push_back({'w', port});
  EXPECT_EQ(c.Bus.Touched, expected);
  SetPortBackend(nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Hw, PortGuard,
    ::testing::Values(GuardCase{"SystemControlReadOnly", 0x61, true, false},
                      GuardCase{"CardStatusRegister", 0x202, true, true},
                      GuardCase{"Offset0IsReadOnly", 0x100, true, false},
                      GuardCase{"HighestBaseOffset3", 0x3F3, true, true},
                      GuardCase{"Offset4IsNoRegister", 0x204, false, false},
                      GuardCase{"JustBelowTheCardRange", 0xFF, false, false},
                      GuardCase{"JustAboveTheCardRange", 0x400, false, false},
                      GuardCase{"DmaControllerFromBase2", 0x2 + 1, false, false},
                      GuardCase{"SerialPortClaimedByTheKernel", 0x3F9, false, false},
                      GuardCase{"IdeControllerClaimed", 0x1F2, false, false},
                      GuardCase{"Typed7FFFFFFFPlus2", card::CardPort(0x7FFFFFFF, 2), false, false},
                      GuardCase{"TypedFFFFFFFFPlus1", card::CardPort(0xFFFFFFFF, 1), false, false},
                      GuardCase{"HugeBaseWrapsIntoTheCardRange", card::CardPort(0x10200, 2), true, true}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(CardPort, IsTheSumModulo65536ForAnyTypedBase) {
  EXPECT_EQ(card::CardPort(0x300, 3), 0x303);
  EXPECT_EQ(card::CardPort(0x7FFFFFFF, 1), 0x0000);
  EXPECT_EQ(card::CardPort(0x7FFFFFFF, 3), 0x0002);
  EXPECT_EQ(card::CardPort(0xFFFFFFFF, 0), 0xFFFF);
  EXPECT_EQ(card::CardPort(0xFFFFFFFF, 2), 0x0001);
  EXPECT_EQ(card::CardPort(0x1FFFE, 3), 0x0001);
}

// ---- Bases ----------------------------------------------------------------------------------

// What the helper reads in /proc/ioports.
enum class TListing { Shown, HiddenNamingSerial, None };

struct BaseCase {
  const char* Name;
  unsigned Base;
  TListing Listing;
  const char* Refusal;  // a part of the reason, or "" when accepted
};

void PrintTo(const BaseCase& C, std::ostream* Os) { *Os << C.Name; }

class BaseChoice : public ::testing::TestWithParam<BaseCase> {};

TEST_P(BaseChoice, IsAcceptedOrRefusedWithItsReason) {
  const TClaimedPorts claims = GetParam().Listing == TListing::Shown ? PcClaims()
                               : GetParam().Listing == TListing::None
                                   ? TClaimedPorts{}
                                   : kelto32::ParseIoPorts("0000-0000 : dma1\n0000-0000 : serial\n");
  const std::string refusal = BaseRefusal(GetParam().Base, claims);
  if (*GetParam().Refusal == '\0')
    EXPECT_EQ(refusal, "");
  else
    EXPECT_NE(refusal.find(GetParam().Refusal), std::string::npos) << refusal;
}

INSTANTIATE_TEST_SUITE_P(
    Helper, BaseChoice,
    ::testing::Values(
        BaseCase{"FreeBase", 0x300, TListing::Shown, ""}, BaseCase{"LowestBase", 0x100, TListing::Shown, ""},
        BaseCase{"GamePortFreeWhenTheKernelSaysSo", 0x200, TListing::Shown, ""},
        BaseCase{"SerialPortClaimed", 0x3F8, TListing::Shown, "0x3F8-0x3FF overlaps 0x3F8-0x3FF claimed by serial"},
        BaseCase{"IdeClaimed", 0x170, TListing::Shown, "claimed by ata_piix"},
        BaseCase{"NotAMultipleOf8", 0x204, TListing::Shown, "0x204 is not a card address"},
        BaseCase{"BelowTheRange", 0xF8, TListing::Shown, "not a card address"},
        BaseCase{"AboveTheRange", 0x400, TListing::Shown, "not a card address"},
        // The card's factory base stays usable when the hidden list names no game port driver.
        BaseCase{"HiddenListWithoutAGamePort", 0x200, TListing::HiddenNamingSerial, ""},
        BaseCase{"HiddenListNamingSerialKeepsCom1", 0x3F8, TListing::HiddenNamingSerial, "(COM1), assumed in use"},
        BaseCase{"HiddenListAlwaysKeepsTheDisks", 0x1F0, TListing::HiddenNamingSerial, "(IDE (primary))"},
        BaseCase{"HiddenListWithoutAPrinterDriver", 0x378, TListing::HiddenNamingSerial, ""},
        BaseCase{"NoListAssumesTheGamePort", 0x200, TListing::None, "(game port), assumed in use"},
        BaseCase{"NoListLeavesAFreeBase", 0x300, TListing::None, ""}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(PortHelperSession, ARefusedMoveKeepsTheEarlierBase) {
  Client c;
  EXPECT_EQ(c.Ports().MoveBase(0x300), "");
  EXPECT_NE(c.Ports().MoveBase(0x3F8), "");
  EXPECT_EQ(c.Ports().MoveBase(0x10300), "0x10300 is not a card address (a multiple of 8 from 0x100 to 0x3F8)");
  EXPECT_EQ(c.Session.Base(), 0x300u);
  EXPECT_EQ(c.Ports().Read(0x302), 0x42);
  EXPECT_EQ(c.Bus.Touched, (std::vector<std::pair<char, int>>{{'r', 0x302}}));
}

TEST(PortHelperSession, AClientMovesItsOneBaseAndEachMoveIsChecked) {
  Client c;
  for (unsigned base = 0x100; base <= 0x3F8; base += 8) c.Backend->Read(static_cast<std::uint16_t>(base + 2));
  std::vector<int> read;
  for (const auto& [kind, port] : c.Bus.Touched) read.push_back(port);
  EXPECT_EQ(read.size(), 96u - 3u);  // every base but the two IDE controllers and the serial port
  EXPECT_EQ(std::count(read.begin(), read.end(), 0x3FA), 0);
  // One line for each refused base, not one per read.
  c.Backend->Read(0x3FA);
  EXPECT_EQ(c.Reports.size(), 3u);
  EXPECT_NE(c.Reports[2].find("claimed by serial"), std::string::npos);
}

// ---- Broken clients -------------------------------------------------------------------------

struct BrokenCase {
  const char* Name;
  std::vector<std::vector<std::uint8_t>> Messages;  // the last one breaks the protocol
};

void PrintTo(const BrokenCase& C, std::ostream* Os) { *Os << C.Name; }

class BrokenClient : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenClient, IsDisconnectedWithoutTouchingAPort) {
  FakeBus bus;
  TPortHelperSession session(bus.Bus());
  const auto& messages = GetParam().Messages;
  for (std::size_t i = 0; i + 1 < messages.size(); ++i)
    ASSERT_TRUE(session.Handle(messages[i].data(), messages[i].size())) << i;
  bus.Touched.clear();
  EXPECT_FALSE(session.Handle(messages.back().data(), messages.back().size()));
  EXPECT_TRUE(bus.Touched.empty());
}

const std::vector<std::uint8_t> kMoveTo300{1, 0x00, 0x03, 0};

INSTANTIATE_TEST_SUITE_P(
    Helper, BrokenClient,
    ::testing::Values(BrokenCase{"Empty", {{}}}, BrokenCase{"TooShort", {{2, 0x61, 0}}},
                      BrokenCase{"TooLong", {{2, 0x61, 0, 0, 0}}}, BrokenCase{"UnknownOperation", {{4, 0x61, 0, 0}}},
                      BrokenCase{"OperationZero", {{0, 0x61, 0, 0}}},
                      BrokenCase{"CardRegisterBeforeAnyBase", {{2, 0x02, 0x02, 0}}},
                      BrokenCase{"WriteToPort61", {{3, 0x61, 0, 0xFF}}},
                      BrokenCase{"WriteToOffset0", {kMoveTo300, {3, 0x00, 0x03, 1}}},
                      BrokenCase{"ReadOffset4", {kMoveTo300, {2, 0x04, 0x03, 0}}},
                      BrokenCase{"WriteToOffset4", {kMoveTo300, {3, 0x04, 0x03, 0x55}}},
                      BrokenCase{"WriteToOffset7", {kMoveTo300, {3, 0x07, 0x03, 0x55}}},
                      BrokenCase{"ReadAnotherBaseWithoutMoving", {kMoveTo300, {2, 0x02, 0x02, 0}}},
                      BrokenCase{"WriteToTheIdeController", {kMoveTo300, {3, 0xF7, 0x01, 0xEC}}},
                      BrokenCase{"WriteAfterARefusedMove", {{1, 0xF8, 0x03, 0}, {3, 0xF9, 0x03, 0}}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// ---- The client's view of the helper --------------------------------------------------------

TEST(HardwarePorts, AHelperWithoutThePortsGivesTheDriverMissingBackendAndOneLine) {
  FakeBus bus;
  TPortHelperSession session(bus.Bus());
  std::vector<std::string> reports;
  auto backend = THardwarePorts::Open([&](const std::string& L) { reports.push_back(L); },
                                      std::make_unique<SessionLink>(session, TReply{TStatus::Unavailable, 0, "why"}));
  EXPECT_EQ(backend->Name(), "none");
  EXPECT_EQ(backend->Read(0x61), kDriverMissing);
  EXPECT_EQ(reports, (std::vector<std::string>{"KELTO32: no access to the card's ports: why; using none"}));
}

TEST(HardwarePorts, AHelperThatGoesAwayIsReportedOnceAndReadsAsNoDriver) {
  // Greets, then is gone: every later send fails.
  class GoneLink final : public TPortHelperLink {
   public:
    bool Greeted = false;
    bool Send(const TRequest&) override { return false; }
    std::optional<TReply> Receive() override {
      if (Greeted) return std::nullopt;
      Greeted = true;
      return TReply{};
    }
  };
  std::vector<std::string> reports;
  auto backend =
      THardwarePorts::Open([&](const std::string& L) { reports.push_back(L); }, std::make_unique<GoneLink>());
  EXPECT_EQ(backend->Name(), "hw");
  EXPECT_EQ(backend->Read(0x61), kDriverMissing);
  EXPECT_EQ(backend->Read(0x202), kDriverMissing);
  backend->Write(0x201, 0);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("port helper has gone"), std::string::npos);
}

// ---- The real program on this machine -------------------------------------------------------

struct StartCase {
  const char* Name;
  std::string Path;
  const char* Says;
};

void PrintTo(const StartCase& C, std::ostream* Os) { *Os << C.Name; }

class HelperStart : public ::testing::TestWithParam<StartCase> {};

// Here the helper has no capability (and the kernel may offer no port I/O at all): each way
// of failing is one line and the driver-missing backend.
TEST_P(HelperStart, FailsAsAMissingDriverInOneLine) {
  std::vector<std::string> reports;
  auto backend = THardwarePorts::Start([&](const std::string& L) { reports.push_back(L); }, GetParam().Path);
  EXPECT_EQ(backend->Name(), "none");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find(GetParam().Says), std::string::npos) << reports[0];
}

std::string NotExecutable() {
  const std::string path = testing::TempDir() + "porthelper-not-executable";
  std::ofstream(path) << "#!/bin/sh\n";
  return path;
}

INSTANTIATE_TEST_SUITE_P(
    Helper, HelperStart,
    ::testing::Values(StartCase{"WithoutTheCapability", PORTHELPER_PATH, "no access to the card's ports: "},
                      StartCase{"NotInstalled", "/nonexistent/rt16-4k-porthelper", "is not installed"},
                      StartCase{"NotExecutableByThisUser", NotExecutable(), "may not start the port helper"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// ---- The helper's system calls ------------------------------------------------------------

// In a child, as the helper does it: what it needs still works, and starting a program or a
// process fails. The child's exit status is the number of the first broken expectation, or
// 42 when all held.
int FilteredChild() {
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || !LimitSystemCalls()) return 10;
  const int fd = open("/proc/ioports", O_RDONLY | O_CLOEXEC);
  char text[64];
  if (fd < 0 || read(fd, text, sizeof text) < 0 || close(fd) != 0) return 11;
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_SEQPACKET, 0, pair) != -1 || errno != EPERM) return 12;
  std::vector<int> grown(100000, 1);  // memory comes and goes
  char* argv[] = {const_cast<char*>("/bin/true"), nullptr};
  if (execv("/bin/true", argv) != -1 || errno != EPERM) return 13;
  if (fork() != -1 || errno != EPERM) return 14;
  return grown.size() == 100000 ? 42 : 15;
}

TEST(SystemCallFilter, KeepsWhatTheHelperNeedsAndRefusesNewProgramsAndProcesses) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(FilteredChild());
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 42);
}

// ---- Why the kernel refused -----------------------------------------------------------------

struct RefusalCase {
  const char* Name;
  TGrantFailure Failure;
  const char* Says;
};

void PrintTo(const RefusalCase& C, std::ostream* Os) { *Os << C.Name; }

class GrantRefusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(GrantRefusals, SayWhatToDo) {
  EXPECT_NE(GrantRefusal(GetParam().Failure).find(GetParam().Says), std::string::npos)
      << GrantRefusal(GetParam().Failure);
}

INSTANTIATE_TEST_SUITE_P(
    Helper, GrantRefusals,
    ::testing::Values(
        RefusalCase{"NoCapability", {EPERM, false, "none", "x86_64", "/usr/libexec/h"},
                    "setcap cap_sys_rawio+ep /usr/libexec/h"},
        RefusalCase{"LockedDown", {EPERM, true, "integrity", "x86_64", "h"}, "locked down (integrity)"},
        RefusalCase{"NoPortIo", {ENOSYS, false, "", "aarch64", "h"}, "offers no port I/O (a sandbox, or a machine "
                                                                     "that is not an x86 PC: aarch64)"},
        RefusalCase{"OtherError", {EINVAL, true, "none", "x86_64", "h"}, "refused the I/O ports: Invalid argument"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(ActiveLockdown, IsTheBracketedMode) {
  EXPECT_EQ(ActiveLockdown("none [integrity] confidentiality\n"), "integrity");
  EXPECT_EQ(ActiveLockdown("[none] integrity confidentiality\n"), "none");
  EXPECT_EQ(ActiveLockdown(""), "");
  EXPECT_EQ(ActiveLockdown("] broken ["), "");
}

}  // namespace
