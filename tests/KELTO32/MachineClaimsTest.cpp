// The reader of this PC's port and IRQ claims on fake machines: which source answers, what
// each claim is called, and which ISA line each entry of /proc/interrupts is.
#include <gtest/gtest.h>

#include <cstdio>

#include "FakeMachineFiles.h"
#include "KELTO32/MachineClaims.h"
#include "ProcSamples.h"
#include "SysfsSamples.h"

using namespace kelto32;

namespace {

using TFiles = std::map<std::string, std::optional<std::string>>;  // nothing: fails when read

// std::map::insert never replaces an existing key, so a path already in Files keeps its entry over
// the same path in More.
TFiles With(TFiles Files, const std::map<std::string, std::string>& More) {
  Files.insert(More.begin(), More.end());
  return Files;
}

// Unlike With, this overwrites, so a file the sample provides can be turned into a failing read.
TFiles Failing(TFiles Files, const std::string& Path) {
  Files[Path] = std::nullopt;
  return Files;
}

// Pads to at least four lowercase hex digits, so 0x3F8 to 0x3FF prints as 03f8-03ff; the buffer
// holds two full unsigned values with room to spare.
std::string Span(const TClaimedRange& R) {
  char text[32];
  std::snprintf(text, sizeof text, "%04x-%04x", R.First, R.Last);
  return text;
}

// "3f8: 03f8-03ff serial [/proc/ioports]" for each claim over each base's eight ports.
std::vector<std::string> PortsAt(const TMachineClaims& Claims, std::initializer_list<unsigned> Bases) {
  // Each base stands for an eight-port span, base to base+7. A base with no claim adds nothing,
  // which is why 300 never appears in the expectations. %x prints the base unpadded and lowercase,
  // so C000 shows as c000.
  std::vector<std::string> found;
  for (unsigned base : Bases)
    for (const TClaimedRange& r : PortClaimsOver(Claims, base, base + 7)) {
      char at[16];
      std::snprintf(at, sizeof at, "%x: ", base);
      found.push_back(at + Span(r) + " " + r.Owner + " [" + r.Source + "]");
    }
  return found;
}

// Every port claim in the order the reader keeps it, not filtered by base.
std::vector<std::string> Ports(const TMachineClaims& Claims) {
  std::vector<std::string> found;
  for (const TClaimedRange& r : Claims.Ports) found.push_back(Span(r) + " " + r.Owner + " [" + r.Source + "]");
  return found;
}

// "4 ttyS0 [/proc/interrupts]"
std::vector<std::string> Irqs(const std::vector<TIrqClaim>& Claims) {
  std::vector<std::string> found;
  for (const TIrqClaim& c : Claims) found.push_back(std::to_string(c.Line) + " " + c.Devices + " [" + c.Source + "]");
  return found;
}

// Every case reads its machine from a TFiles map through FakeMachineFiles.
TMachineClaims Read(const TFiles& Files) { return ReadMachineClaims(FakeMachineFiles(Files)); }

struct MachineCase {
  const char* Name;
  TFiles Files;
  std::vector<std::string> Ports;  // at 3F8, 3C0, 1F0, 170, 300 and C000
  std::vector<std::string> Irq4;
};

void PrintTo(const MachineCase& C, std::ostream* Os) { *Os << C.Name; }

class Machine : public ::testing::TestWithParam<MachineCase> {};

TEST_P(Machine, ClaimsAtTheBasesAndOfIrq4) {
  const TMachineClaims claims = Read(GetParam().Files);
  EXPECT_EQ(PortsAt(claims, {0x3F8, 0x3C0, 0x1F0, 0x170, 0x300, 0xC000}), GetParam().Ports);
  EXPECT_EQ(Irqs(IrqClaimsOf(claims, 4)), GetParam().Irq4);
}

// The sysfs answer for the QemuPcSysfs sample: PnP supplies the serial port and PCI the display,
// IDE and network spans. Each is named by device and class rather than by driver.
const std::vector<std::string> kQemuPcSysfsPorts{
    "3f8: 03f8-03ff serial port (PNP0501, 00:05) [/sys/bus/pnp]",
    "3c0: 03c0-03df PCI 0000:00:02.0 VGA controller [/sys/bus/pci]",
    "1f0: 01f0-01f7 PCI 0000:00:01.1 IDE controller [/sys/bus/pci]",
    "170: 0170-0177 PCI 0000:00:01.1 IDE controller [/sys/bus/pci]",
    "c000: c000-c03f PCI 0000:00:03.0 network controller [/sys/bus/pci]"};
const std::vector<std::string> kQemuPcIrq4{"4 ttyS0 [/proc/interrupts]",
                                           "4 serial port (PNP0501, 00:05) [/sys/bus/pnp]"};

INSTANTIATE_TEST_SUITE_P(
    Claims, Machine,
    ::testing::Values(
        // An ordinary user: /proc/ioports hides its addresses, sysfs tells.
        MachineCase{"QemuPcOrdinaryUser",
                    With({{"/proc/ioports", kPcIoPortsHidden}, {"/proc/interrupts", kQemuPcInterrupts}}, QemuPcSysfs()),
                    kQemuPcSysfsPorts, kQemuPcIrq4},
        MachineCase{"QemuPcRoot",
                    With({{"/proc/ioports", kPcIoPorts}, {"/proc/interrupts", kQemuPcInterrupts}}, QemuPcSysfs()),
                    {"3f8: 03f8-03ff serial [/proc/ioports]", "3c0: 03c0-03df vga+ [/proc/ioports]",
                     "1f0: 01f0-01f7 ata_piix [/proc/ioports]", "170: 0170-0177 ata_piix [/proc/ioports]",
                     "c000: c000-c03f 0000:00:03.0 [/proc/ioports]"},
                    kQemuPcIrq4},
        // A list cut short is no list: sysfs answers instead.
        MachineCase{"IoPortsFailMidRead",
                    With({{"/proc/ioports", std::nullopt}, {"/proc/interrupts", kQemuPcInterrupts}}, QemuPcSysfs()),
                    kQemuPcSysfsPorts, kQemuPcIrq4},
        // One device's resources cut short make the whole sysfs list unusable, not shorter:
        // the serial port would go missing.
        MachineCase{"PnpResourcesFailMidRead",
                    Failing(With({{"/proc/ioports", kPcIoPortsHidden}, {"/proc/interrupts", kQemuPcInterrupts}},
                                 QemuPcSysfs()),
                            "/sys/bus/pnp/devices/00:05/resources"),
                    {"3f8: 03f8-03ff COM1 [classic]", "1f0: 01f0-01f7 IDE (primary) [classic]",
                     "170: 0170-0177 IDE (secondary) [classic]"},
                    {"4 ttyS0 [/proc/interrupts]"}},
        MachineCase{"PciRegionsFailMidRead",
                    Failing(With({{"/proc/ioports", kPcIoPortsHidden}, {"/proc/interrupts", kQemuPcInterrupts}},
                                 QemuPcSysfs()),
                            "/sys/bus/pci/devices/0000:00:02.0/resource"),
                    {"3f8: 03f8-03ff COM1 [classic]", "1f0: 01f0-01f7 IDE (primary) [classic]",
                     "170: 0170-0177 IDE (secondary) [classic]"},
                    kQemuPcIrq4},
        MachineCase{"NoSysfsIsClassic",
                    {{"/proc/ioports", kPcIoPortsHidden}, {"/proc/interrupts", std::nullopt}},
                    {"3f8: 03f8-03ff COM1 [classic]", "1f0: 01f0-01f7 IDE (primary) [classic]",
                     "170: 0170-0177 IDE (secondary) [classic]"},
                    {"4 COM1 [classic]"}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Only devices whose resources say 'state = active' count, so the disabled 00:01 adds neither 2f8
// nor IRQ 3. Window lines and 'io disabled' or 'irq disabled' add nothing, which leaves cf8-cff
// for 00:00. A repeated id names the device once, and a device without an id file is called just
// 'PnP device'. The ports come out sorted by first port: 200, 3f8, cf8.
TEST(MachineClaims, PnpResourcesOfActiveDevicesOnlyOrderedByFirstPort) {
  const std::string pnp = "/sys/bus/pnp/devices/";
  const TMachineClaims claims = Read({
      {pnp + "00:00/id", "PNP0A03\n"},
      {pnp + "00:00/resources", "state = active\nio 0-0xcf7 window\nio 0xcf8-0xcff\nio 0xd00-0xffff window\n"},
      {pnp + "00:01/id", "PNP0501\n"},
      {pnp + "00:01/resources", "state = disabled\nio 0x2f8-0x2ff\nirq 3\n"},
      {pnp + "00:02/id", "PNPB02F\nPNPB02F\n"},
      {pnp + "00:02/resources", "state = active\nio disabled\nio 0x200-0x207\nirq disabled\n"},
      {pnp + "00:05/resources", "state = active\nio 0x3f8-0x3ff\nirq 4\n"},  // no id file
      {"/proc/ioports", kPcIoPortsHidden},
  });
  EXPECT_EQ(Ports(claims), (std::vector<std::string>{"0200-0207 PnP device PNPB02F (00:02) [/sys/bus/pnp]",
                                                      "03f8-03ff PnP device (00:05) [/sys/bus/pnp]",
                                                      "0cf8-0cff PCI bus (PNP0A03, 00:00) [/sys/bus/pnp]"}));
  EXPECT_EQ(Irqs(claims.Irqs), (std::vector<std::string>{"4 PnP device (00:05) [/sys/bus/pnp]"}));
}

struct PciCase {
  const char* Name;
  const char* Class;
  std::optional<std::string> BootVga;
  std::vector<std::string> Spans;  // of the device's claims, in order
};

void PrintTo(const PciCase& C, std::ostream* Os) { *Os << C.Name; }

class PciLegacy : public ::testing::TestWithParam<PciCase> {};

// The device lists one region, its bus-master block at C040; the legacy ranges it decodes
// follow from its class and, for a display, from whether it is the boot VGA.
TEST_P(PciLegacy, RangesDecodedWithoutARegion) {
  // The zero line and the unassigned one add no claim, so c040-c04f is the only span taken from
  // the region lines.
  const std::string dev = "/sys/bus/pci/devices/0000:00:01.1/";
  TFiles files{{dev + "class", std::string(GetParam().Class) + "\n"},
               {dev + "resource",
                "0x0000000000000000 0x0000000000000000 0x0000000000000000\n"
                "0x000000000000c040 0x000000000000c04f 0x0000000000040101\n"
                "0x0000000000000000 0x000000000000003f 0x0000000020040101\n"}};  // unassigned
  // Without BootVga, no boot_vga file exists at all.
  if (GetParam().BootVga) files[dev + "boot_vga"] = *GetParam().BootVga;
  std::vector<std::string> spans;
  for (const TClaimedRange& r : Read(files).Ports) spans.push_back(Span(r));
  EXPECT_EQ(spans, GetParam().Spans);
}

// Class 0x0101xx is IDE, and bits 0 and 2 of the last byte mark the primary and secondary channel
// as native. A legacy channel adds its eight command ports and one control port: primary 1f0-1f7
// and 3f6, secondary 170-177 and 376. So 0x80 keeps both, 0x81 only the secondary, 0x84 only the
// primary and 0x8f neither. A VGA-compatible display (0x030000) that is the boot VGA adds 3b0-3bb
// and 3c0-3df; class 0x038000 adds none. Spans come out sorted by first port.
INSTANTIATE_TEST_SUITE_P(
    Claims, PciLegacy,
    ::testing::Values(PciCase{"IdeBothChannelsLegacy", "0x010180", {},
                              {"0170-0177", "01f0-01f7", "0376-0376", "03f6-03f6", "c040-c04f"}},
                      PciCase{"IdePrimaryNative", "0x010181", {}, {"0170-0177", "0376-0376", "c040-c04f"}},
                      PciCase{"IdeSecondaryNative", "0x010184", {}, {"01f0-01f7", "03f6-03f6", "c040-c04f"}},
                      PciCase{"IdeBothNative", "0x01018f", {}, {"c040-c04f"}},
                      PciCase{"BootVga", "0x030000", "1\n", {"03b0-03bb", "03c0-03df", "c040-c04f"}},
                      PciCase{"SecondVga", "0x030000", "0\n", {"c040-c04f"}},
                      PciCase{"BootDisplayNotVgaCompatible", "0x038000", "1\n", {"c040-c04f"}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

struct IrqCase {
  const char* Name;
  std::optional<std::string> Interrupts;
  std::optional<std::string> SerialResources;  // of a PnP serial port 00:05
  int CardIrq;
  std::vector<std::string> Claims;
};

void PrintTo(const IrqCase& C, std::ostream* Os) { *Os << C.Name; }

class IrqClaims : public ::testing::TestWithParam<IrqCase> {};

// A present SerialResources also gives device 00:05 the id PNP0501, so it is named as a serial
// port.
TEST_P(IrqClaims, OfTheCardsIrq) {
  TFiles files{{"/proc/interrupts", GetParam().Interrupts}};
  if (GetParam().SerialResources) {
    files["/sys/bus/pnp/devices/00:05/id"] = "PNP0501\n";
    files["/sys/bus/pnp/devices/00:05/resources"] = GetParam().SerialResources;
  }
  EXPECT_EQ(Irqs(IrqClaimsOf(Read(files), GetParam().CardIrq)), GetParam().Claims);
}

const char* const kSerialAt26 = "           CPU0       CPU1\n 26:          3          0   IO-APIC   4-edge      ttyS0\n";

INSTANTIATE_TEST_SUITE_P(
    Claims, IrqClaims,
    ::testing::Values(
        IrqCase{"IoApicPinAboveFifteen", kSerialAt26, {}, 4, {"4 ttyS0 [/proc/interrupts]"}},
        // IRQ 2 arrives at line 9; the cascade itself is no device.
        IrqCase{"CascadeFindsLine9", "  2:  0  XT-PIC  cascade\n  9:  0  XT-PIC  acpi\n", {}, 2,
                {"9 acpi [/proc/interrupts]"}},
        // PnP gives the kernel's number: 26 is the line /proc/interrupts says it is.
        IrqCase{"PnpNumberMappedThroughInterrupts", kSerialAt26, "state = active\nio 0x3f8-0x3ff\nirq 26\n", 4,
                {"4 ttyS0 [/proc/interrupts]", "4 serial port (PNP0501, 00:05) [/sys/bus/pnp]"}},
        IrqCase{"PnpNumberUnmappedIsNoInformation", std::nullopt, "state = active\nirq 26\n", 4,
                {"4 COM1 [classic]"}},
        IrqCase{"PnpAloneLeavesNoGuess", std::nullopt, "state = active\nirq 4\n", 7, {}},
        IrqCase{"OnlyMsiLinesLeaveNoGuess", " 24:  0  PCI-MSI 327680-edge  xhci_hcd\n", {}, 7, {}},
        IrqCase{"NothingReadableIsClassic", std::nullopt, {}, 7, {"7 LPT1 [classic]"}},
        IrqCase{"NoNumberedLineIsClassic", "           CPU0\nNMI:  0  Non-maskable interrupts\n", {}, 6,
                {"6 floppy [classic]"}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

struct InterruptCase {
  const char* Name;
  const char* Line;  // of /proc/interrupts, after its header
  TInterruptLine Expected;
};

void PrintTo(const InterruptCase& C, std::ostream* Os) { *Os << C.Name; }

class Interrupts : public ::testing::TestWithParam<InterruptCase> {};

// Each line follows the same two-CPU header and must yield exactly one entry.
TEST_P(Interrupts, IsaLineOfTheEntry) {
  const std::string text = std::string("           CPU0       CPU1\n") + GetParam().Line + "\n";
  EXPECT_EQ(ParseInterrupts(text), std::vector<TInterruptLine>{GetParam().Expected});
}

INSTANTIATE_TEST_SUITE_P(
    Kernel, Interrupts,
    ::testing::Values(
        // The timer is line 0 although it arrives at pin 2.
        InterruptCase{"TimerThroughItsOverride", "  0:         48          0   IO-APIC   2-edge      timer", {0, 0, "timer"}},
        InterruptCase{"IoApicLegacyNumber", "  4:        394          0   IO-APIC   4-edge      ttyS0", {4, 4, "ttyS0"}},
        InterruptCase{"LevelLegacyNumber", "  9:          0          0   IO-APIC   9-fasteoi   acpi", {9, 9, "acpi"}},
        InterruptCase{"EdgePinNumberedLater", " 26:          3          0   IO-APIC   4-edge      ttyS0", {26, 4, "ttyS0"}},
        InterruptCase{"LevelPinNumberedLater", " 27:          3          0   IO-APIC   4-fasteoi   virtio0", {27, {}, "virtio0"}},
        InterruptCase{"PinAboveFifteen", " 40:          0          0   IO-APIC  20-edge      gpio", {40, {}, "gpio"}},
        InterruptCase{"InterruptRemapping", " 12:          0          0   IR-IO-APIC   12-edge      i8042", {12, 12, "i8042"}},
        InterruptCase{"Msi", " 24:          0          0   PCI-MSI 327680-edge      xhci_hcd", {24, {}, "xhci_hcd"}},
        InterruptCase{"DmarMsi", " 25:          0          0   DMAR-MSI   0-edge      dmar0", {25, {}, "dmar0"}},
        InterruptCase{"XtPicWithPin", "  3:          0   XT-PIC  3-edge  serial", {3, 3, "serial"}},
        InterruptCase{"XtPicWithoutPin", "  7:          0   XT-PIC      parport0", {7, 7, "parport0"}},
        InterruptCase{"HandlerInTheChipsName", "  4:        394          0   IO-APIC-edge      serial", {4, 4, "serial"}},
        InterruptCase{"DevicesWithBlanks", " 11:  12  0  IO-APIC  11-fasteoi   ehci_hcd:usb1, uhci_hcd:usb2",
                      {11, 11, "ehci_hcd:usb1, uhci_hcd:usb2"}},
        InterruptCase{"NoDevice", "  5:          0          0   IO-APIC   5-edge", {5, 5, ""}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Only lines that start with a number and a colon become entries. The 11-digit line, ERR, NMI and
// the blank line are dropped. A last line with no newline and no device still counts, and entries
// keep text order, 8 before 5.
TEST(Interrupts, NumberedLinesOnly) {
  const std::string text =
      "           CPU0\n"
      "  8:          1   IO-APIC   8-edge      rtc0\n"
      " 99999999999:  0  junk\n"
      "ERR:          0\n"
      "NMI:          0   Non-maskable interrupts\n"
      "\n"
      "  5:          0   XT-PIC";
  EXPECT_EQ(ParseInterrupts(text), (std::vector<TInterruptLine>{{8, 8, "rtc0"}, {5, 5, ""}}));
}

}  // namespace
