// Conflicts come from what the kernel lists or sysfs shows; where neither can tell, from the
// classic PC devices, and the source says which.
#include "CliFixture.h"
#include "SysfsSamples.h"
#include "cli/Conflicts.h"

namespace {

using cli::TConflict;

struct ConflictCase {
  const char* Name;
  std::optional<std::string> IoPorts, Interrupts;  // nothing: unreadable
  bool Sysfs;                                       // qemu's pc machine's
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

TEST_P(Conflicts, FoundFromProcSysfsOrClassic) {
  const ConflictCase& c = GetParam();
  std::map<std::string, std::optional<std::string>> files{{"/proc/ioports", c.IoPorts},
                                                          {"/proc/interrupts", c.Interrupts}};
  if (c.Sysfs)
    for (const auto& [path, text] : QemuPcSysfs()) files[path] = text;
  const kelto32::TMachineClaims claims = kelto32::ReadMachineClaims(FakeMachineFiles(files));
  std::vector<TConflict> found = cli::PortConflicts(claims, c.Base);
  for (TConflict& i : cli::IrqConflicts(claims, c.Irq)) found.push_back(i);
  EXPECT_EQ(found, c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cli, Conflicts,
    ::testing::Values(
        ConflictCase{"SerialPortListed", kPcIoPorts, kInterrupts, false, 0x3F8, 5,
                     {{"ports", "03f8-03ff serial", "/proc/ioports"}}},
        ConflictCase{"OverlapWithTheEndOfAClaim", kPcIoPorts, kInterrupts, false, 0x3D8, 5,
                     {{"ports", "03c0-03df vga+", "/proc/ioports"}}},
        // IRQ 2 of the card arrives at line 9 of a PC, where acpi is.
        ConflictCase{"ControllerOnlyItsDriverCounts", kPcIoPorts, kInterrupts, false, 0x170, 2,
                     {{"ports", "0170-0177 ata_piix", "/proc/ioports"},
                      {"irq", "IRQ 2 (line 9 on a PC) acpi", "/proc/interrupts"}}},
        ConflictCase{"FreeRangeOnAListingKernel", kPcIoPorts, kInterrupts, false, 0x2A0, 5, {}},
        // The classic devices are only a stand-in: a kernel that lists shows none at 200.
        ConflictCase{"GamePortNotListed", kPcIoPorts, kInterrupts, false, 0x200, 7, {}},
        ConflictCase{"HiddenAddressesFallBackToClassic", kPcIoPortsHidden, kInterrupts, false, 0x3F8, 5,
                     {{"ports", "03f8-03ff COM1", "classic"}}},
        ConflictCase{"HiddenListWithoutAGamePortDriver", kPcIoPortsHidden, kInterrupts, false, 0x200, 5, {}},
        ConflictCase{"UnreadableIoPortsAssumeTheGamePort", std::nullopt, kInterrupts, false, 0x200, 5,
                     {{"ports", "0200-0207 game port", "classic"}}},
        ConflictCase{"UnreadableFilesFallBackToClassic", std::nullopt, std::nullopt, false, 0x2F8, 3,
                     {{"ports", "02f8-02ff COM2", "classic"}, {"irq", "IRQ 3 COM2", "classic"}}},
        ConflictCase{"ClassicIrqFree", std::nullopt, std::nullopt, false, 0x300, 5, {}},
        ConflictCase{"IrqInUse", kPcIoPorts, kInterrupts, false, 0x300, 4,
                     {{"irq", "IRQ 4 ttyS0", "/proc/interrupts"}}},
        ConflictCase{"IrqWithTwoDevices", kPcIoPorts, kInterrupts, false, 0x300, 11,
                     {{"irq", "IRQ 11 ehci_hcd:usb1, uhci_hcd:usb2", "/proc/interrupts"}}},
        // A listing kernel that does not list IRQ 7 has no user of it, whatever the classic PC did.
        ConflictCase{"IrqNotListed", kPcIoPorts, kInterrupts, false, 0x300, 7, {}},
        ConflictCase{"EmptyInterruptsFallBackToClassic", kPcIoPorts, "", false, 0x300, 6,
                     {{"irq", "IRQ 6 floppy", "classic"}}},
        // An ordinary user: the addresses hidden, sysfs names the devices.
        ConflictCase{"HiddenAddressesShownBySysfs", kPcIoPortsHidden, kInterrupts, true, 0x3F8, 4,
                     {{"ports", "03f8-03ff serial port (PNP0501, 00:05)", "/sys/bus/pnp"},
                      {"irq", "IRQ 4 ttyS0", "/proc/interrupts"},
                      {"irq", "IRQ 4 serial port (PNP0501, 00:05)", "/sys/bus/pnp"}}},
        ConflictCase{"LegacyVgaRangesFromSysfs", kPcIoPortsHidden, kInterrupts, true, 0x3B8, 5,
                     {{"ports", "03b0-03bb PCI 0000:00:02.0 VGA controller", "/sys/bus/pci"}}},
        // Sysfs shows no game port: the classic guess no longer stands in.
        ConflictCase{"SysfsLeavesNoClassicGuess", kPcIoPortsHidden, kInterrupts, true, 0x200, 5, {}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
