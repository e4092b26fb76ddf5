// Conflicts come from what the kernel lists; where it cannot tell, from the classic PC
// devices, and the source says which.
#include "CliFixture.h"
#include "cli/Conflicts.h"

namespace {

using cli::TConflict;

struct ConflictCase {
  const char* Name;
  std::optional<std::string> IoPorts, Interrupts;  // nothing: unreadable
  unsigned Base;
  int Irq;
  std::vector<TConflict> Expected;
};

void PrintTo(const ConflictCase& C, std::ostream* Os) { *Os << C.Name; }

}  // namespace

namespace cli {
void PrintTo(const TConflict& C, std::ostream* Os) { *Os << C.Kind << ": " << C.What << " (" << C.Source << ")"; }
}  // namespace cli

namespace {

class Conflicts : public ::testing::TestWithParam<ConflictCase> {};

TEST_P(Conflicts, FoundFromProcOrClassic) {
  const ConflictCase& c = GetParam();
  const cli::TFileReader files = [&](const std::string& Path) -> std::optional<std::string> {
    if (Path == "/proc/ioports") return c.IoPorts;
    if (Path == "/proc/interrupts") return c.Interrupts;
    return std::nullopt;
  };
  std::vector<TConflict> found = cli::PortConflicts(c.Base, files);
  for (TConflict& i : cli::IrqConflicts(c.Irq, files)) found.push_back(i);
  EXPECT_EQ(found, c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cli, Conflicts,
    ::testing::Values(
        ConflictCase{"SerialPortListed", kPcIoPorts, kInterrupts, 0x3F8, 5,
                     {{"ports", "03f8-03ff serial", "/proc/ioports"}}},
        ConflictCase{"OverlapWithTheEndOfAClaim", kPcIoPorts, kInterrupts, 0x3D8, 5,
                     {{"ports", "03c0-03df vga+", "/proc/ioports"}}},
        ConflictCase{"ControllerOnlyItsDriverCounts", kPcIoPorts, kInterrupts, 0x170, 2,
                     {{"ports", "0170-0177 ata_piix", "/proc/ioports"}}},
        ConflictCase{"FreeRangeOnAListingKernel", kPcIoPorts, kInterrupts, 0x2A0, 5, {}},
        // The classic devices are only a stand-in: a kernel that lists shows none at 200.
        ConflictCase{"GamePortNotListed", kPcIoPorts, kInterrupts, 0x200, 7, {}},
        ConflictCase{"HiddenAddressesFallBackToClassic", kPcIoPortsHidden, kInterrupts, 0x3F8, 5,
                     {{"ports", "03f8-03ff COM1", "classic"}}},
        ConflictCase{"HiddenListWithoutAGamePortDriver", kPcIoPortsHidden, kInterrupts, 0x200, 5, {}},
        ConflictCase{"UnreadableIoPortsAssumeTheGamePort", std::nullopt, kInterrupts, 0x200, 5,
                     {{"ports", "0200-0207 game port", "classic"}}},
        ConflictCase{"UnreadableFilesFallBackToClassic", std::nullopt, std::nullopt, 0x2F8, 3,
                     {{"ports", "02f8-02ff COM2", "classic"}, {"irq", "IRQ 3 COM2", "classic"}}},
        ConflictCase{"ClassicIrqFree", std::nullopt, std::nullopt, 0x300, 5, {}},
        ConflictCase{"IrqInUse", kPcIoPorts, kInterrupts, 0x300, 4,
                     {{"irq", "IRQ 4 ttyS0", "/proc/interrupts"}}},
        ConflictCase{"IrqWithTwoDevices", kPcIoPorts, kInterrupts, 0x300, 11,
                     {{"irq", "IRQ 11 ehci_hcd:usb1, uhci_hcd:usb2", "/proc/interrupts"}}},
        // A listing kernel that does not list IRQ 7 has no user of it, whatever the classic PC did.
        ConflictCase{"IrqNotListed", kPcIoPorts, kInterrupts, 0x300, 7, {}},
        ConflictCase{"EmptyInterruptsFallBackToClassic", kPcIoPorts, "", 0x300, 6,
                     {{"irq", "IRQ 6 floppy", "classic"}}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(Interrupts, NumberedLinesOnlyWhateverTheColumns) {
  const std::string oneCpu =
      "           CPU0\n"
      "  8:          1   IO-APIC   8-edge      rtc0\n"
      " 99999999999:  0  junk\n"
      "ERR:          0\n"
      "  5:          0   IO-APIC   5-edge\n";
  const std::vector<std::pair<int, std::string>> expected{{8, "rtc0"}, {5, ""}};
  EXPECT_EQ(cli::ParseInterrupts(oneCpu), expected);
}

}  // namespace
