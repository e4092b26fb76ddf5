// What this PC has claimed of the ports and interrupt lines a card could use, read from the
// sources an ordinary user may read, each claim naming where it was found:
//   ports  /proc/ioports where it shows addresses (a reader with CAP_SYS_ADMIN); otherwise
//          sysfs: the ACPI/PnP devices' resources (/sys/bus/pnp), the PCI devices' I/O
//          ranges and the legacy ranges of the VGA and IDE controllers present
//          (/sys/bus/pci); the classic PC devices only where none of these answers.
//   IRQs   the hardware column of /proc/interrupts (an IO-APIC pin or an XT-PIC line is the
//          ISA line; MSI and other chips are not ISA lines), and the PnP devices' irq lines.
// A file that cannot be read whole counts as not there, never as a shorter list.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "KELTO32/ClaimedPorts.h"

namespace kelto32 {

// Read access to the machine's files; tests put fakes in.
struct TMachineFiles {
  // The whole text of a file, or nothing when it cannot be read to its end.
  std::function<std::optional<std::string>(const std::string& Path)> Read;
  // The names in a directory, sorted, without "." and ".."; nothing when it cannot be listed.
  std::function<std::optional<std::vector<std::string>>(const std::string& Directory)> List;
};

// The real files.
TMachineFiles SystemMachineFiles();

// Sources named in claims.
inline constexpr const char* kIoPortsSource = "/proc/ioports";
inline constexpr const char* kPnpSource = "/sys/bus/pnp";
inline constexpr const char* kPciSource = "/sys/bus/pci";
inline constexpr const char* kInterruptsSource = "/proc/interrupts";
inline constexpr const char* kClassicSource = "classic";

struct TIrqClaim {
  int Line;             // the ISA interrupt line, 0 to 15
  std::string Devices;  // "ttyS0", "serial port (PNP0501, 00:05)"; may be empty
  std::string Source;
  friend bool operator==(const TIrqClaim&, const TIrqClaim&) = default;
};

struct TMachineClaims {
  std::vector<TClaimedRange> Ports;  // each with its Source
  std::vector<TIrqClaim> Irqs;
};

// Ports: the leaf ranges of /proc/ioports when it shows addresses; otherwise the sysfs
// claims when /sys/bus/pnp/devices or /sys/bus/pci/devices lists a device; otherwise the
// classic devices (RangesToKeepClear). Ordered by first port.
// IRQs: the ISA lines of /proc/interrupts (the cascade is no claim) and the PnP devices' irq
// lines (one of 16 or more is the line /proc/interrupts gives that number); the classic
// lines 3, 4, 6 and 7 only when neither gives any.
TMachineClaims ReadMachineClaims(const TMachineFiles& Files);

// One numbered line of /proc/interrupts.
struct TInterruptLine {
  int Irq;                  // the kernel's number
  std::optional<int> Line;  // the ISA line it is; nothing for MSI and other chips
  std::string Devices;      // "ehci_hcd:usb1, uhci_hcd:usb2"; may be empty
  friend bool operator==(const TInterruptLine&, const TInterruptLine&) = default;
};

// Parses /proc/interrupts: "N: <counts> <chip> [<pin>-<handler>] <devices>". On an IO-APIC a
// number below 16 is that ISA line and a higher one an edge-triggered pin below 16; on the
// XT-PIC the number is the line. Lines not numbered (NMI:, LOC:) are skipped.
std::vector<TInterruptLine> ParseInterrupts(std::string_view Text);

// The port claims that overlap First..Last (inclusive), in their order.
std::vector<TClaimedRange> PortClaimsOver(const TMachineClaims& Claims, unsigned First, unsigned Last);

// The claims of the line a card's IRQ jumper selects: IRQ 2 of the ISA bus arrives at line 9
// of a PC (the cascade), so IRQ 2 finds the claims of lines 2 and 9.
std::vector<TIrqClaim> IrqClaimsOf(const TMachineClaims& Claims, int CardIrq);

}  // namespace kelto32
