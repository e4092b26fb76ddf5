// What in this PC may clash with the card: port ranges claimed over the card's eight ports,
// and claims of the interrupt line its jumper selects, as kelto32::ReadMachineClaims finds
// them (the kernel's lists, sysfs, or the classic PC devices where neither can tell).
#pragma once

#include <string>
#include <vector>

#include "KELTO32/MachineClaims.h"

namespace cli {

struct TConflict {
  std::string Kind;    // "ports" or "irq"
  std::string What;    // "03f8-03ff serial port (PNP0501, 00:05)", "IRQ 4 ttyS0"
  std::string Source;  // the claim's source: "/proc/ioports", "/sys/bus/pnp", "classic", ...
  friend bool operator==(const TConflict&, const TConflict&) = default;
};

// The claimed ranges that overlap Base..Base+7.
std::vector<TConflict> PortConflicts(const kelto32::TMachineClaims& Claims, unsigned Base);

// The users of the card's IRQ; for IRQ 2 also those of line 9, where a PC takes it in
// ("IRQ 2 (line 9 on a PC) acpi").
std::vector<TConflict> IrqConflicts(const kelto32::TMachineClaims& Claims, int Irq);

}  // namespace cli
