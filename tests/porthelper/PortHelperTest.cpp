// The port helper's rules and the real-port backend as its client, joined in this process
// through the same messages that travel over the socket pair.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <fstream>
#include <functional>

#include <fcntl.h>
#include <sys/prctl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "KELTO32/HardwarePorts.h"
#include "card/CardPorts.h"
#include "porthelper/Descriptors.h"
#include "FilteredChild.h"
#include "porthelper/PortGrant.h"
#include "porthelper/PortHelperSession.h"
#include "porthelper/SystemCallFilter.h"

using namespace kelto32;
using namespace kelto32::helper;
using namespace porthelper;

namespace {

// A PC whose claims show the IDE controllers and a serial port at 3F8.
TMachineClaims PcClaims() {
  // Three kernel claims in the first list and none in the second. With PcRules' list this leaves
  // 0x100, 0x200 and 0x3F0 served: 0x1F0's 8-port window falls inside the IDE range 0x1F0-0x1F7
  // and 0x3F8's inside the serial range, while 0x3F0-0x3F7 stops just short of 0x3F8.
  return {{{0x170, 0x177, "ata_piix", kIoPortsSource},
           {0x1F0, 0x1F7, "ata_piix", kIoPortsSource},
           {0x3F8, 0x3FF, "serial", kIoPortsSource}},
          {}};
}

// An administrator's list with free bases at both ends of the range and two claimed ones.
TSessionRules PcRules(std::vector<unsigned> Listed = {0x100, 0x1F0, 0x200, 0x3F0, 0x3F8}) {
  // The path is the file that refusal texts name. Callers pass their own list to vary which bases
  // are offered; an empty list serves none, as the ServedBases test shows.
  return {std::move(Listed), PcClaims(), "/etc/rt16-4k/cards.conf"};
}

// The bus the helper holds: records every access; the status register of any base turns
// ready after BusyReads reads of a conversion.
struct FakeBus {
  // The whole ordered trace is compared as a sequence, so an extra, missing or reordered access
  // fails a test.
  std::vector<std::pair<char, int>> Touched;  // 'r' or 'w', port
  // How many status reads answer busy once a conversion starts; a test raises it to keep the card
  // busy longer.
  int BusyReads = 2;
  int BusyLeft = -1;  // no conversion started: every register reads 0x42
  // The lambdas capture this, so the FakeBus must stay where it is and outlive every TPortBus made
  // from it; Client declares it before the session that holds its bus.
  TPortBus Bus() {
    return {[this](std::uint16_t Port) {
              Touched.push_back({'r', Port});
              // Offset 2 of any 8-aligned base acts as the status register. Trace with BusyLeft 2:
              // 2>0 gives 0x80 and leaves 1, 1>0 gives 0x80 and leaves 0, 0>0 gives 0x00 (ready)
              // and leaves -1, and later reads fall through to 0x42.
              if ((Port & 7) == 2 && BusyLeft >= 0) return std::uint8_t(BusyLeft-- > 0 ? 0x80 : 0x00);
              return std::uint8_t{0x42};
            },
            [this](std::uint16_t Port, std::uint8_t Value) {
              Touched.push_back({'w', Port});
              // This fake treats writing 0 to offset 1 as starting a conversion; any other value
              // or offset only lands in the trace.
              if ((Port & 7) == 1 && Value == 0) BusyLeft = BusyReads;
            }};
  }
};

// The helper's side of the socket pair, in this process.
class SessionLink final : public TPortHelperLink {
 public:
  // The greeting is queued first, so the backend's first Receive gets it. The default TReply is
  // the greeting the Client tests open with, and an Unavailable greeting makes Open fall back to
  // the none backend.
  explicit SessionLink(TPortHelperSession& Session, TReply Greeting = {}) : FSession(Session) {
    FPending.push_back(EncodeReply(Greeting));
  }
  // Bytes go through EncodeRequest and Handle as they would over the socket pair. When Handle
  // returns no reply, which is how the session disconnects, nothing is queued and the next Receive
  // returns nullopt, so the backend sees the helper as gone. Send itself never fails.
  bool Send(const TRequest& Request) override {
    ++Requests;
    const auto bytes = EncodeRequest(Request);
    if (auto reply = FSession.Handle(bytes.data(), bytes.size())) FPending.push_back(*reply);
    return true;
  }
  std::optional<TReply> Receive() override {
    if (FPending.empty()) return std::nullopt;  // disconnected
    auto bytes = FPending.front();
    FPending.pop_front();
    // Byte 1 carries the sequence. Bumping it only after a request has been sent leaves the
    // greeting intact and makes the first answered request look like the answer to another one.
    if (ShiftSequence && bytes.size() > 1 && Requests > 0) ++bytes[1];
    return ParseReply(bytes.data(), bytes.size());
  }
  // Counts Send calls; tests set it back to zero to count one operation's requests.
  int Requests = 0;
  bool ShiftSequence = false;  // a helper that answers another request

 private:
  // Held by reference: the session must outlive the link.
  TPortHelperSession& FSession;
  std::deque<std::vector<std::uint8_t>> FPending;
};

// Members are built in declaration order: Bus before the Session that holds its lambdas, and
// Session and Reports before the link and backend that use them. Link stays a raw pointer for the
// tests while Backend owns it, so it is valid only while that backend lives. Ports throws
// std::bad_cast if Open returned a backend other than THardwarePorts, and it dereferences null
// once Backend has been moved away.
struct Client {
  FakeBus Bus;
  TPortHelperSession Session{Bus.Bus(), PcRules()};
  std::vector<std::string> Reports;
  SessionLink* Link = new SessionLink(Session);
  std::unique_ptr<TPortBackend> Backend = THardwarePorts::Open(
      [this](const std::string& L) { Reports.push_back(L); }, std::unique_ptr<TPortHelperLink>(Link));
  THardwarePorts& Ports() { return dynamic_cast<THardwarePorts&>(*Backend); }
};

// ---- Which ports reach the bus --------------------------------------------------------------

struct GuardCase {
  const char* Name;
  int Port;  // as the program computes it, before the bus takes it modulo 65536
  bool Read;
  bool Write;
};

// Gives each case its name in gtest's output instead of a dump of its bytes.
void PrintTo(const GuardCase& C, std::ostream* Os) { *Os << C.Name; }

class PortGuard : public ::testing::TestWithParam<GuardCase> {};

// InPortB answers 0x42 only when the read reached the fake bus and 0xFF otherwise, and the write
// of 0 shows up in the trace only where writes are allowed. No MoveBase comes first: the backend
// takes the base from the port itself.
TEST_P(PortGuard, OnlyTheCardsRegistersAndReadingPort61ReachTheBus) {
  Client c;
  SetPortBackend(std::move(c.Backend));
  EXPECT_EQ(InPortB(GetParam().Port), GetParam().Read ? 0x42 : 0xFF);
  OutPortB(GetParam().Port, 0);
  std::vector<std::pair<char, int>> expected;
  // The cast is the bus's modulo 65536. For example, CardPort(0x10200, 2) is 0x10202 and reaches
  // the bus as 0x0202, which is offset 2 of the served base 0x200, so it is both read and written.
  const int port = static_cast<std::uint16_t>(GetParam().Port);
  if (GetParam().Read) expected.push_back({'r', port});
  if (GetParam().Write) expected.push_back({'w', port});
  EXPECT_EQ(c.Bus.Touched, expected);
  // The backend is global and holds c's session and bus, which end with this scope, so it must be
  // taken away before the test returns.
  SetPortBackend(nullptr);
}

// Base 0x100 allows only reads of its offset 0. 0x1F2 and 0x3F9 lie inside kernel claims.
// CardPort(0x7FFFFFFF, 2) is 0x0001 and CardPort(0xFFFFFFFF, 1) is 0x0000, both below every card
// base.
INSTANTIATE_TEST_SUITE_P(
    Hw, PortGuard,
    ::testing::Values(GuardCase{"SystemControlReadOnly", 0x61, true, false},
                      GuardCase{"CardStatusRegister", 0x202, true, true},
                      GuardCase{"BaseNotListed", 0x302, false, false},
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

// The base is typed 32-bit and the sum is taken modulo 65536: 0x1FFFE + 3 = 0x20001, whose low 16
// bits are 0x0001.
TEST(CardPort, IsTheSumModulo65536ForAnyTypedBase) {
  EXPECT_EQ(card::CardPort(0x300, 3), 0x303);
  EXPECT_EQ(card::CardPort(0x7FFFFFFF, 1), 0x0000);
  EXPECT_EQ(card::CardPort(0x7FFFFFFF, 3), 0x0002);
  EXPECT_EQ(card::CardPort(0xFFFFFFFF, 0), 0xFFFF);
  EXPECT_EQ(card::CardPort(0xFFFFFFFF, 2), 0x0001);
  EXPECT_EQ(card::CardPort(0x1FFFE, 3), 0x0001);
}

// ---- Bases ----------------------------------------------------------------------------------

struct BaseCase {
  const char* Name;
  unsigned Base;
  TMachineClaims Claims;
  const char* Refusal;  // a part of the reason, or "" when accepted
};

void PrintTo(const BaseCase& C, std::ostream* Os) { *Os << C.Name; }

class BaseChoice : public ::testing::TestWithParam<BaseCase> {};

TEST_P(BaseChoice, IsAcceptedOrRefusedWithItsReason) {
  // The list of four bases is fixed, so only the claims and the base vary between cases.
  TSessionRules rules{{0x200, 0x300, 0x3C0, 0x3F8}, GetParam().Claims, "/etc/rt16-4k/cards.conf"};
  const std::string refusal = BaseRefusal(GetParam().Base, rules);
  // An empty Refusal demands acceptance, meaning the empty string; otherwise the case's text must
  // occur somewhere in the reason.
  if (*GetParam().Refusal == '\0')
    EXPECT_EQ(refusal, "");
  else
    EXPECT_NE(refusal.find(GetParam().Refusal), std::string::npos) << refusal;
}

// The claim's source decides which place the reason names: PCI claims cite /sys/bus/pci and PNP
// claims cite /sys/bus/pnp. The VGA range 0x3C0-0x3DF covers the listed base 0x3C0.
const TMachineClaims kSysfsClaims{{{0x3C0, 0x3DF, "VGA 0000:00:02.0", kPciSource},
                                   {0x3F8, 0x3FF, "serial port (PNP0501, 00:05)", kPnpSource}},
                                  {}};
// A guessed claim rather than one the machine reports; it is refused with the words "assumed in
// use".
const TMachineClaims kClassicClaims{{{0x200, 0x207, "game port", kClassicSource}}, {}};

// With empty claims a listed base is accepted. A base that is not a multiple of 8 (0x204) or lies
// outside the card's range (0xF8, 0x400) gets the "not a card address" reason.
INSTANTIATE_TEST_SUITE_P(
    Helper, BaseChoice,
    ::testing::Values(
        BaseCase{"ListedAndFree", 0x300, kSysfsClaims, ""},
        BaseCase{"ListedAndFreeWhereTheMachineSaysNothing", 0x300, {}, ""},
        BaseCase{"NotListed", 0x280, kSysfsClaims,
                 "0x280 is not a base an administrator has allowed for the card (allowed: 0x200, 0x300, 0x3C0, 0x3F8); "
                 "an administrator allows a base with 'sudo rt16-4k allow BASE' (which keeps it as a line of "
                 "/etc/rt16-4k/cards.conf, a file owned by root that only root may write)"},
        BaseCase{"ListedButClaimedBySerialPort", 0x3F8, kSysfsClaims,
                 "0x3F8-0x3FF overlaps 0x3F8-0x3FF claimed by serial port (PNP0501, 00:05) (found in /sys/bus/pnp)"},
        BaseCase{"ListedButDecodedByTheVgaCard", 0x3C0, kSysfsClaims, "claimed by VGA 0000:00:02.0 (found in /sys/bus/pci)"},
        BaseCase{"ClassicGuess", 0x200, kClassicClaims, "(game port), assumed in use because the machine does not say"},
        BaseCase{"NotAMultipleOf8", 0x204, kSysfsClaims, "0x204 is not a card address"},
        BaseCase{"BelowTheRange", 0xF8, kSysfsClaims, "not a card address"},
        BaseCase{"AboveTheRange", 0x400, kSysfsClaims, "not a card address"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// The list's order is kept, and 0x1F0 and 0x3F8 are dropped because their 8-port windows overlap
// the IDE and serial claims.
TEST(ServedBases, AreTheListedBasesNothingClaims) {
  EXPECT_EQ(ServedBases(PcRules()), (std::vector<unsigned>{0x100, 0x200, 0x3F0}));
  EXPECT_EQ(ServedBases(PcRules({})), std::vector<unsigned>{});
}

// The kernel is asked for port 0x61 and four ports per served base, nothing more.
TEST(GrantPorts, AsksForPort61AndEachBasesFourPorts) {
  std::vector<std::pair<unsigned long, unsigned long>> asked;
  const auto ioperm = [&](unsigned long From, unsigned long Count) {
    asked.push_back({From, Count});
    return 0;
  };
  EXPECT_EQ(GrantPorts(ServedBases(PcRules()), ioperm), 0);
  EXPECT_EQ(asked, (std::vector<std::pair<unsigned long, unsigned long>>{{0x61, 1}, {0x100, 4}, {0x200, 4}, {0x3F0, 4}}));
  // A nonzero result from the call, here EPERM, is what GrantPorts returns.
  EXPECT_EQ(GrantPorts({0x300}, [](unsigned long, unsigned long) { return EPERM; }), EPERM);
}

// MoveBase returns "" on success and a reason otherwise. Three refusals in a row (claimed, not
// listed, outside the card range) leave the base at 0x200. The only bus access is the later read,
// so neither accepting nor refusing a move touches a port.
TEST(PortHelperSession, ARefusedMoveKeepsTheEarlierBase) {
  Client c;
  EXPECT_EQ(c.Ports().MoveBase(0x200), "");
  EXPECT_NE(c.Ports().MoveBase(0x3F8), "");
  EXPECT_NE(c.Ports().MoveBase(0x300).find("not a base an administrator has allowed"), std::string::npos);
  // The typed 0x10300 is reported whole rather than cut to 0x300, and the reason starts with it:
  // rfind at position 0 is a prefix test.
  EXPECT_EQ(c.Ports().MoveBase(0x10300).rfind("0x10300 is not a card address", 0), 0u);
  EXPECT_EQ(c.Session.Base(), 0x200u);
  EXPECT_EQ(c.Ports().Read(0x203), 0x42);
  EXPECT_EQ(c.Bus.Touched, (std::vector<std::pair<char, int>>{{'r', 0x203}}));
}

TEST(PortHelperSession, AClientMovesItsOneBaseAndEachMoveIsChecked) {
  Client c;
  // 96 bases from 0x100 to 0x3F8 in steps of 8, each read at offset 3, so each read asks the
  // backend to move to that base.
  for (unsigned base = 0x100; base <= 0x3F8; base += 8) c.Backend->Read(static_cast<std::uint16_t>(base + 3));
  std::vector<int> read;
  for (const auto& [kind, port] : c.Bus.Touched) read.push_back(port);
  EXPECT_EQ(read, (std::vector<int>{0x103, 0x203, 0x3F3}));  // the listed bases nothing claims
  // One line for each refused base, not one per read.
  c.Backend->Read(0x3FB);
  // 96 bases minus the 3 served give 93 lines. The repeated read in 0x3F8's window adds none, and
  // the last line stays the serial port's refusal.
  EXPECT_EQ(c.Reports.size(), 96u - 3u);
  EXPECT_NE(c.Reports.back().find("claimed by serial"), std::string::npos);
}

// Every base the card can be set to and a few it cannot, every port, every operation:
// nothing reaches the bus but reading 0x61 and the accepted base's window, and a request
// outside them disconnects.
TEST(PortHelperSession, NoRequestReachesAPortOutsideTheAcceptedWindow) {
  // Five bases outside the card's range plus its 96 bases give 101 sessions. Each session gets 3
  // operations at all 65536 ports, 19,857,408 requests in all.
  std::vector<unsigned> bases{0x0, 0x60, 0xF8, 0x400, 0xFFF8};
  for (unsigned base = 0x100; base <= 0x3F8; base += 8) bases.push_back(base);
  const TSessionRules rules = PcRules();
  const std::vector<unsigned> served = ServedBases(rules);
  int wrong = 0;
  for (unsigned base : bases) {
    FakeBus bus;
    TPortHelperSession session(bus.Bus(), rules);
    const auto move = EncodeRequest({TOperation::MoveBase, static_cast<std::uint16_t>(base)});
    // A move is answered even when refused, so Handle must return a reply either way; only Base()
    // tells whether it was accepted.
    ASSERT_TRUE(session.Handle(move.data(), move.size()));
    const bool accepted = std::find(served.begin(), served.end(), base) != served.end();
    ASSERT_EQ(session.Base().has_value(), accepted) << std::hex << base;
    // Reads may reach offsets 0-3 of an accepted base and writes only offsets 1-3, while a
    // conversion may name only the base itself. A read of 0x61 is allowed even with no base.
    const auto inWindow = [&](unsigned Port, unsigned From) { return accepted && Port >= base + From && Port <= base + 3; };
    for (const TOperation op : {TOperation::Read, TOperation::Write, TOperation::Convert}) {
      for (unsigned port = 0; port <= 0xFFFF; ++port) {
        const auto request = EncodeRequest({op, static_cast<std::uint16_t>(port), 0});
        const bool allowed = op == TOperation::Read    ? port == 0x61 || inWindow(port, 0)
                             : op == TOperation::Write ? inWindow(port, 1)
                                                       : accepted && port == base;
        // A reply means the request was served and no reply means a disconnect. Every mismatch
        // with the rule above counts as wrong, so one EXPECT covers all the requests.
        wrong += session.Handle(request.data(), request.size()).has_value() != allowed;
      }
    }
    // Whatever was allowed, every recorded access must be a read of 0x61 or lie within the
    // accepted window.
    for (const auto& [kind, port] : bus.Touched)
      wrong += !(port == 0x61 && kind == 'r') && !(port >= int(base) && port <= int(base) + 3 && accepted);
  }
  EXPECT_EQ(wrong, 0);
}

// ---- One conversion, one request ------------------------------------------------------------

TEST(HardwarePorts, AConversionIsOneRequestAndTouchesTheBusAsThePortByPortConversion) {
  Client c;
  // The first conversion needs a move to 0x200, hence two requests. The move itself touches no
  // port, so the trace holds only the conversion's accesses.
  card::TRawConversion oneStep = c.Backend->Convert(0x200);
  const auto helperTrace = c.Bus.Touched;
  EXPECT_EQ(c.Link->Requests, 2);  // the move to 200, then the conversion
  c.Link->Requests = 0;
  c.Backend->Convert(0x200);
  // The base is kept, so the same conversion again costs one request.
  EXPECT_EQ(c.Link->Requests, 1);

  // The same conversion made port by port through the same bus, as every other backend does.
  FakeBus direct;
  const TPortBus bus = direct.Bus();
  // A fresh FakeBus with the same BusyReads of 2 gives the same status answers. Equal traces
  // therefore show the helper makes the same accesses in the same order as ConvertWith.
  const card::TRawConversion byPorts = card::ConvertWith(0x200u, bus.In, bus.Out);
  EXPECT_EQ(helperTrace, direct.Touched);
  EXPECT_EQ(oneStep.Finished, byPorts.Finished);
  EXPECT_EQ(oneStep.High, byPorts.High);
  EXPECT_EQ(oneStep.Low, byPorts.Low);
  EXPECT_EQ(oneStep.Status, byPorts.Status);
  // Finished, because the third status read reports ready.
  EXPECT_TRUE(oneStep.Finished);
}

TEST(HardwarePorts, AConversionThatNeverFinishesOrIsRefusedIsNotFinished) {
  Client c;
  c.Bus.BusyReads = card::kPollReads;  // ready only on the last allowed read: still a failure
  EXPECT_FALSE(c.Backend->Convert(0x200).Finished);
  EXPECT_FALSE(c.Backend->Convert(0x300).Finished);  // not listed
  // 0x300 is not in PcRules' list, so it is refused and reported in one line. The unfinished
  // conversion at 0x200 adds no line, so exactly one report remains.
  ASSERT_EQ(c.Reports.size(), 1u);
  EXPECT_NE(c.Reports[0].find("refuses the card's base"), std::string::npos);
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
  TPortHelperSession session(bus.Bus(), PcRules());
  const auto& messages = GetParam().Messages;
  // Every message but the last must be answered. Clearing the trace afterwards isolates the last
  // message, which must get no reply and reach no port.
  for (std::size_t i = 0; i + 1 < messages.size(); ++i)
    ASSERT_TRUE(session.Handle(messages[i].data(), messages[i].size())) << i;
  bus.Touched.clear();
  EXPECT_FALSE(session.Handle(messages.back().data(), messages.back().size()));
  EXPECT_TRUE(bus.Touched.empty());
}

// A move (operation 1) with sequence 1 to port 0x0200, low byte first, value 0. Every valid
// message has these five bytes: operation, sequence, port low, port high, value. The cases use 2
// for read, 3 for write and 4 for conversion.
const std::vector<std::uint8_t> kMoveTo200{1, 1, 0x00, 0x02, 0};

// Each case breaks one rule. The rules broken are: wrong length; operation 0 or 5; a card register
// or conversion before any base; a write to 0x61; offsets outside the window; port 0x102 of served
// base 0x100 while at 0x200; and a write at 0x3F9 after the move to 0x3F8 was refused.
INSTANTIATE_TEST_SUITE_P(
    Helper, BrokenClient,
    ::testing::Values(BrokenCase{"Empty", {{}}}, BrokenCase{"TooShort", {{2, 1, 0x61, 0}}},
                      BrokenCase{"TooLong", {{2, 1, 0x61, 0, 0, 0}}},
                      BrokenCase{"UnknownOperation", {{5, 1, 0x61, 0, 0}}},
                      BrokenCase{"OperationZero", {{0, 1, 0x61, 0, 0}}},
                      BrokenCase{"CardRegisterBeforeAnyBase", {{2, 1, 0x02, 0x02, 0}}},
                      BrokenCase{"ConversionBeforeAnyBase", {{4, 1, 0x00, 0x02, 0}}},
                      BrokenCase{"WriteToPort61", {{3, 1, 0x61, 0, 0xFF}}},
                      BrokenCase{"WriteToOffset0", {kMoveTo200, {3, 2, 0x00, 0x02, 1}}},
                      BrokenCase{"ReadOffset4", {kMoveTo200, {2, 2, 0x04, 0x02, 0}}},
                      BrokenCase{"WriteToOffset7", {kMoveTo200, {3, 2, 0x07, 0x02, 0x55}}},
                      BrokenCase{"ConversionAtAnotherPort", {kMoveTo200, {4, 2, 0x01, 0x02, 0}}},
                      BrokenCase{"ReadAnotherBaseWithoutMoving", {kMoveTo200, {2, 2, 0x02, 0x01, 0}}},
                      BrokenCase{"WriteToTheIdeController", {kMoveTo200, {3, 2, 0xF7, 0x01, 0xEC}}},
                      BrokenCase{"WriteAfterARefusedMove", {{1, 1, 0xF8, 0x03, 0}, {3, 2, 0xF9, 0x03, 0}}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// The sequence comes back for a move, a read of 0x61, a refused move to 0x300 (not listed) and a
// conversion at 0x200, so refusals also carry their request's sequence.
TEST(PortHelperSession, EachReplyCarriesItsRequestsSequence) {
  FakeBus bus;
  TPortHelperSession session(bus.Bus(), PcRules());
  for (const auto& [request, sequence] : std::vector<std::pair<std::vector<std::uint8_t>, int>>{
           {kMoveTo200, 1}, {{2, 77, 0x61, 0, 0}, 77}, {{1, 200, 0x00, 0x03, 0}, 200}, {{4, 9, 0x00, 0x02, 0}, 9}}) {
    const auto reply = session.Handle(request.data(), request.size());
    ASSERT_TRUE(reply);
    EXPECT_EQ(ParseReply(reply->data(), reply->size())->Sequence, sequence);
  }
}

// ---- The client's view of the helper --------------------------------------------------------

TEST(HardwarePorts, AHelperWithoutThePortsGivesTheDriverMissingBackendAndOneLine) {
  // The greeting says Unavailable and gives a reason, so Open returns the none backend, and the
  // greeting's text ends up in the single report.
  FakeBus bus;
  TPortHelperSession session(bus.Bus(), PcRules());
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
  // The read of 0x61, the read of a card register and the write all meet a gone helper, yet only
  // one report is made.
  EXPECT_EQ(backend->Read(0x61), kDriverMissing);
  EXPECT_EQ(backend->Read(0x202), kDriverMissing);
  backend->Write(0x201, 0);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("port helper has gone"), std::string::npos);
}

TEST(HardwarePorts, AReplyToAnotherRequestEndsTheSessionWithOneLine) {
  Client c;
  // Read(0x61) needs no move, so the first reply after the greeting already carries a shifted
  // sequence.
  c.Link->ShiftSequence = true;
  EXPECT_EQ(c.Backend->Read(0x61), kDriverMissing);
  EXPECT_EQ(c.Backend->Read(0x61), kDriverMissing);
  EXPECT_EQ(c.Reports, (std::vector<std::string>{"KELTO32: the port helper answered another request; the card's "
                                                 "ports read as without a driver from now on"}));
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

// ofstream creates the file without execute permission, so starting it fails. The file is written
// while the case list is built, before any test runs.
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

TEST(SystemCallFilter, KeepsWhatTheHelperNeedsAndRefusesNewProgramsAndProcesses) {
  // The filter is installed in a child because afterwards fork fails, as FilteredChild checks,
  // which would stop every later fork-based test here. _exit keeps gtest's teardown out of the
  // child.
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

// Each TGrantFailure gives an error number, a flag, a lockdown mode, the machine and the helper's
// path. EPERM without the flag names the missing capability and the path, while EPERM with it
// names the lockdown mode. ENOSYS tells x86 PCs (x86_64, i686) from other machines, and other
// errors give the system's text for the number.
TEST_P(GrantRefusals, SayWhatToDo) {
  EXPECT_NE(GrantRefusal(GetParam().Failure).find(GetParam().Says), std::string::npos)
      << GrantRefusal(GetParam().Failure);
}

INSTANTIATE_TEST_SUITE_P(
    Helper, GrantRefusals,
    ::testing::Values(
        RefusalCase{"NoCapability", {EPERM, false, "none", "x86_64", "/usr/libexec/h"},
                    "/usr/libexec/h lacks the capability cap_sys_rawio; an administrator gives it with 'sudo rt16-4k "
                    "allow BASE'"},
        RefusalCase{"LockedDown", {EPERM, true, "integrity", "x86_64", "h"}, "locked down (integrity)"},
        RefusalCase{"NoPortIoOnAnotherMachine", {ENOSYS, false, "", "aarch64", "h"},
                    "offers no port I/O (this machine is not an x86 PC: aarch64)"},
        // An x86 PC whose kernel lacks port I/O is no "machine that is not an x86 PC".
        RefusalCase{"NoPortIoOnAPc", {ENOSYS, false, "", "x86_64", "h"}, "offers no port I/O (a kernel built without it"},
        RefusalCase{"NoPortIoOnA32BitPc", {ENOSYS, false, "", "i686", "h"}, "offers no port I/O (a kernel built without"},
        RefusalCase{"OtherError", {EINVAL, true, "none", "x86_64", "h"}, "refused the I/O ports: Invalid argument"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// The bracketed word is the mode; empty text, or brackets in the wrong order, give an empty
// result.
TEST(ActiveLockdown, IsTheBracketedMode) {
  EXPECT_EQ(ActiveLockdown("none [integrity] confidentiality\n"), "integrity");
  EXPECT_EQ(ActiveLockdown("[none] integrity confidentiality\n"), "none");
  EXPECT_EQ(ActiveLockdown(""), "");
  EXPECT_EQ(ActiveLockdown("] broken ["), "");
}

// ---- Descriptors ---------------------------------------------------------------------------

struct SocketCase {
  const char* Name;
  std::function<int()> Make;  // the descriptor to check; -1 for one that is not open
  const char* Problem;        // a part of the problem, or "" for a client's socket
};

void PrintTo(const SocketCase& C, std::ostream* Os) { *Os << C.Name; }

int PairEnd(int Type) {
  int ends[2];
  return socketpair(AF_UNIX, Type | SOCK_CLOEXEC, 0, ends) == 0 ? ends[0] : -1;  // the other end leaks: a test
}

// The address starts with a zero byte from value-initialisation, which makes the name abstract.
// The pid keeps names apart across parallel test processes, and binding with the full sizeof makes
// the trailing zeros part of the name.
int ListeningSocket() {
  const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string name = "rt16-4k-test-" + std::to_string(getpid());  // abstract: no file left behind
  std::copy(name.begin(), name.end(), address.sun_path + 1);
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  listen(fd, 1);
  return fd;
}

class ClientSocket : public ::testing::TestWithParam<SocketCase> {};

TEST_P(ClientSocket, IsAConnectedLocalSeqPacketSocketOrNamedAsWhatItIs) {
  const int fd = GetParam().Make();
  // A case that returns -1 is checked against descriptor 1000 instead, which these tests do not
  // open.
  const std::string problem = ClientSocketProblem(fd < 0 ? 1000 : fd);
  if (*GetParam().Problem == '\0')
    EXPECT_EQ(problem, "");
  else
    EXPECT_NE(problem.find(GetParam().Problem), std::string::npos) << problem;
  if (fd >= 0) close(fd);
}

// Only a connected local SOCK_SEQPACKET end is accepted; every other kind must be named in the
// reason.
INSTANTIATE_TEST_SUITE_P(
    Helper, ClientSocket,
    ::testing::Values(
        SocketCase{"SocketPairEnd", [] { return PairEnd(SOCK_SEQPACKET); }, ""},
        SocketCase{"StreamPair", [] { return PairEnd(SOCK_STREAM); }, "not a SOCK_SEQPACKET"},
        SocketCase{"Listening", ListeningSocket, "listening"},
        SocketCase{"Unconnected", [] { return socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0); }, "not connected"},
        SocketCase{"NetworkSocket", [] { return socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0); }, "not a local"},
        SocketCase{"Pipe", [] {
                     int ends[2];
                     return pipe2(ends, O_CLOEXEC) == 0 ? ends[0] : -1;
                   }, "not a socket"},
        SocketCase{"Closed", [] { return -1; }, "no descriptor"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// The helper itself, given a listening socket: it ends with status 2 before it asks for a port.
TEST(PortHelperProgram, RefusesAListeningSocketAsItsClient) {
  // The child hands the listening socket over as descriptor 3, where the helper looks for its
  // client (the script helper below also uses fileno 3). It sends stderr to /dev/null, and exit
  // 100 means execl itself failed.
  const int listening = ListeningSocket();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    dup2(listening, 3);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    execl(PORTHELPER_PATH, PORTHELPER_PATH, nullptr);
    _exit(100);
  }
  // The parent closes its copy so that only the helper holds the socket.
  close(listening);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
}

class CloseDescriptors : public ::testing::TestWithParam<bool> {};

// In a child: descriptors from the first named up are closed, those below stay.
TEST_P(CloseDescriptors, ClosesEveryInheritedOneAboveTheClientsSocket) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int kept = open("/dev/null", O_RDONLY);
    for (int fd : {kept + 1, kept + 7, 300, 1000}) dup2(kept, fd);
    if (!CloseDescriptorsFrom(kept + 1, GetParam())) _exit(1);
    for (int fd : {kept + 1, kept + 7, 300, 1000})
      if (fcntl(fd, F_GETFD) >= 0) _exit(2);
    _exit(fcntl(kept, F_GETFD) >= 0 ? 42 : 3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 42) << status;
}

INSTANTIATE_TEST_SUITE_P(Helper, CloseDescriptors, ::testing::Values(true, false),
                         [](const auto& Info) { return Info.param ? "WithCloseRange" : "OneByOne"; });

// ---- Deadlines ------------------------------------------------------------------------------

// A stand-in helper, a script that writes its process id where the test can find it.
struct ScriptHelper {
  // The pid in the name keeps parallel test processes from sharing a script.
  std::string Path = testing::TempDir() + "porthelper-script-" + std::to_string(getpid());
  std::string PidFile = Path + ".pid";
  explicit ScriptHelper(const std::string& Body) {
    // The script records its pid and ignores SIGTERM, so a SIGTERM alone cannot end it; the tests
    // that expect it gone check that the backend ends it anyway. Mode 0700 makes it runnable by
    // this user.
    std::ofstream(Path) << "#!/usr/bin/python3\nimport os, signal, socket, time\n"
                        << "open('" << PidFile << "', 'w').write(str(os.getpid()))\n"
                        << "signal.signal(signal.SIGTERM, signal.SIG_IGN)\n"
                        << Body;
    chmod(Path.c_str(), 0700);
  }
  ~ScriptHelper() {
    unlink(Path.c_str());
    unlink(PidFile.c_str());
  }
  // Whether the script still runs (its process id still names a process).
  bool Running() const {
    std::ifstream in(PidFile);
    pid_t pid = 0;
    // kill with signal 0 only tests whether the process exists. A zombie still passes, so Running
    // turns false only once the process has been reaped.
    return in >> pid && pid > 0 && kill(pid, 0) == 0;
  }
};

// Shorter deadlines for these tests; the reports print 300 as 0.3 s.
const THelperDeadlines kShort{300, 300, 100};

TEST(HelperDeadlines, AHelperThatNeverGreetsIsOneLineAndIsKilled) {
  // The script never greets, so Start waits out the deadline and falls back to none, and the
  // script must be gone afterwards.
  ScriptHelper silent("time.sleep(60)\n");
  std::vector<std::string> reports;
  auto backend = THardwarePorts::Start([&](const std::string& L) { reports.push_back(L); }, silent.Path, kShort);
  EXPECT_EQ(backend->Name(), "none");
  EXPECT_EQ(reports, (std::vector<std::string>{"KELTO32: no access to the card's ports: the port helper did not "
                                               "answer within 0.3 s before saying whether it holds them; using none"}));
  EXPECT_FALSE(silent.Running());
}

TEST(HelperDeadlines, AHelperThatGreetsThenKeepsSilentIsReportedOnceAndKilledAtTheEnd) {
  // Sends two zero bytes on descriptor 3 as its greeting, which Start accepts (name hw), then
  // never answers a request.
  ScriptHelper mute("s = socket.socket(fileno=3)\ns.send(bytes([0, 0]))\ntime.sleep(60)\n");
  std::vector<std::string> reports;
  auto backend = THardwarePorts::Start([&](const std::string& L) { reports.push_back(L); }, mute.Path, kShort);
  ASSERT_EQ(backend->Name(), "hw") << (reports.empty() ? "" : reports[0]);
  // The first read runs into the deadline and is reported; the later read and conversion fail as
  // no driver without a second line.
  EXPECT_EQ(backend->Read(0x61), kDriverMissing);
  EXPECT_EQ(backend->Read(0x61), kDriverMissing);
  EXPECT_FALSE(backend->Convert(0x300).Finished);
  EXPECT_EQ(reports, (std::vector<std::string>{"KELTO32: the port helper did not answer within 0.3 s; the card's "
                                               "ports read as without a driver from now on"}));
  EXPECT_TRUE(mute.Running());
  // The helper outlives the failed requests and ends only when the backend is destroyed.
  backend.reset();
  EXPECT_FALSE(mute.Running());
}

}  // namespace
