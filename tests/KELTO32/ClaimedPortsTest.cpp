/*
 * Tests the port-claim helpers. ParseIoPorts turns /proc/ioports text into owned ranges and a
 * Known flag, Overlapping picks the ranges of ClassicPcPorts that share a port with a span, and
 * RangesToKeepClear chooses which ranges a card must avoid. Owners reduces results to owner names
 * in result order, so each expectation is a list of strings.
 */
#include <gtest/gtest.h>

#include "KELTO32/ClaimedPorts.h"
#include "ProcSamples.h"

using namespace kelto32;

namespace {


std::vector<std::string> Owners(const std::vector<TClaimedRange>& Ranges) {
  std::vector<std::string> owners;
  for (const auto& r : Ranges) owners.push_back(r.Owner);
  return owners;
}

// Duplicates stay, one per range (two keyboard and two ata_piix entries); index 8 of the expected
// owners is serial, whose range is 3F8-3FF.
TEST(ParseIoPorts, OnlyLeafEntriesAreClaims) {
  const TClaimedPorts claimed = ParseIoPorts(kPcIoPorts);
  EXPECT_TRUE(claimed.Known);
  EXPECT_EQ(Owners(claimed.Ranges), (std::vector<std::string>{"dma1", "pic1", "keyboard", "keyboard", "rtc0",
                                                                "ata_piix", "ata_piix", "vga+", "serial",
                                                                "PCI conf1", "0000:00:03.0"}));
  const auto& serial = claimed.Ranges[8];
  EXPECT_EQ(serial.First, 0x3F8u);
  EXPECT_EQ(serial.Last, 0x3FFu);
}

struct UnknownCase {
  const char* Name;
  const char* Text;
};

class ParseIoPortsUnknown : public ::testing::TestWithParam<UnknownCase> {};

// Empty text, hidden addresses and text with no valid line all give Known false and no ranges. The
// garbage text holds a blank line, a lone colon, a lone dash and bounds that are not hex.
TEST_P(ParseIoPortsUnknown, GivesNoRangesAndSaysSo) {
  const TClaimedPorts claimed = ParseIoPorts(GetParam().Text);
  EXPECT_FALSE(claimed.Known);
  EXPECT_TRUE(claimed.Ranges.empty());
}

INSTANTIATE_TEST_SUITE_P(Text, ParseIoPortsUnknown,
                         ::testing::Values(UnknownCase{"Empty", ""}, UnknownCase{"AddressesHidden", kPcIoPortsHidden},
                                           UnknownCase{"Garbage", "not a port list\n\n : \n-\nzz-yy : x\n"}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// Each bad line is dropped alone and the list stays Known. An end below its start, nine-digit
// bounds and a line without ' : ' go, while leading blanks, a CR and a missing final newline are
// tolerated. That leaves game and parport0.
TEST(ParseIoPorts, MalformedLinesAreSkippedAndTheRestKept) {
  const TClaimedPorts claimed = ParseIoPorts(
      "0100-00ff : backwards\n"
      "  0200-0207 : game\r\n"
      "123456789-123456789 : too long\n"
      "0300-0307 no separator\n"
      "0378-037f : parport0");  // no final newline
  EXPECT_TRUE(claimed.Known);
  ASSERT_EQ(claimed.Ranges.size(), 2u);
  EXPECT_EQ(claimed.Ranges[0].Owner, "game");
  EXPECT_EQ(claimed.Ranges[1].First, 0x378u);
}

struct OverlapCase {
  const char* Name;
  unsigned First, Last;
  std::vector<std::string> Owners;
};

class ClaimedOverlap : public ::testing::TestWithParam<OverlapCase> {};

// Sharing one port is enough: 168-170 meets IDE (secondary) at its first port and 3FF-406 meets
// COM1 at its last, while 300-300 meets nothing. 3F0-3FF meets two ranges, floppy then COM1.
TEST_P(ClaimedOverlap, FindsEveryRangeThatSharesAPort) {
  EXPECT_EQ(Owners(Overlapping(ClassicPcPorts(), GetParam().First, GetParam().Last)), GetParam().Owners);
}

INSTANTIATE_TEST_SUITE_P(
    Classic, ClaimedOverlap,
    ::testing::Values(OverlapCase{"FreeBase300", 0x300, 0x307, {}},
                      OverlapCase{"GamePort200", 0x200, 0x207, {"game port"}},
                      OverlapCase{"EndsOnFirstPortOfIde", 0x168, 0x170, {"IDE (secondary)"}},
                      OverlapCase{"StartsOnLastPortOfCom1", 0x3FF, 0x406, {"COM1"}},
                      OverlapCase{"JustAfterCom2", 0x300, 0x300, {}},
                      OverlapCase{"FloppyAndCom1", 0x3F0, 0x3FF, {"floppy", "COM1"}},
                      OverlapCase{"Lpt1", 0x378, 0x37F, {"LPT1"}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

struct KeepClearCase {
  const char* Name;
  const char* IoPorts;
  std::vector<std::string> Owners;  // of the ranges kept clear
};

void PrintTo(const KeepClearCase& C, std::ostream* Os) { *Os << C.Name; }

class KeepClear : public ::testing::TestWithParam<KeepClearCase> {};

// With addresses shown, the kernel's own ranges are kept clear. With addresses hidden, the listed
// names pick classic ranges: the IDE channels and floppy in every case, COM1 and COM2 with serial,
// LPT1 and LPT2 with parport0, and the game port with ns558. With no list at all, every classic
// range is kept.
TEST_P(KeepClear, TheKernelsClaimsOrTheClassicDevicesItsListNames) {
  EXPECT_EQ(Owners(RangesToKeepClear(ParseIoPorts(GetParam().IoPorts))), GetParam().Owners);
}

INSTANTIATE_TEST_SUITE_P(
    Claims, KeepClear,
    ::testing::Values(
        KeepClearCase{"AddressesShown", kPcIoPorts, Owners(ParseIoPorts(kPcIoPorts).Ranges)},
        // An ordinary reader still sees the names: serial listed, no printer or game port driver.
        KeepClearCase{"HiddenWithSerial", kPcIoPortsHidden, {"IDE (secondary)", "IDE (primary)", "COM2", "floppy", "COM1"}},
        KeepClearCase{"HiddenWithEveryDriver",
                      "0000-0000 : parport0\n0000-0000 : ns558\n0000-0000 : serial\n",
                      {"IDE (secondary)", "IDE (primary)", "game port", "LPT2", "COM2", "LPT1", "floppy", "COM1"}},
        KeepClearCase{"HiddenWithoutLegacyDrivers", "0000-0000 : PCI Bus 0000:00\n  0000-0000 : dma1\n",
                      {"IDE (secondary)", "IDE (primary)", "floppy"}},
        KeepClearCase{"NoListAtAll", "",
                      {"IDE (secondary)", "IDE (primary)", "game port", "LPT2", "COM2", "LPT1", "floppy", "COM1"}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
