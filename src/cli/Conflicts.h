// What in this PC may clash with the card: port ranges other drivers have claimed over the
// card's eight ports, and interrupt lines in use. The kernel says so in /proc/ioports and
// /proc/interrupts; where it cannot (the file is unreadable, or an ordinary user sees every
// port range as 0000-0000), the classic PC devices stand in, those whose drivers the hidden
// list still names.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "KELTO32/ClaimedPorts.h"

namespace cli {

// Reads a whole file; nothing when it cannot be read. Tests put fakes in.
using TFileReader = std::function<std::optional<std::string>(const std::string& Path)>;
TFileReader SystemFiles();

struct TConflict {
  std::string Kind;    // "ports" or "irq"
  std::string What;    // "03f8-03ff serial", "IRQ 4 ttyS0"
  std::string Source;  // "/proc/ioports", "/proc/interrupts" or "classic"
  friend bool operator==(const TConflict&, const TConflict&) = default;
};

// The claimed ranges that overlap Base..Base+7.
std::vector<TConflict> PortConflicts(unsigned Base, const TFileReader& Files);

// The users of interrupt line Irq.
std::vector<TConflict> IrqConflicts(int Irq, const TFileReader& Files);

// The ranges to keep clear (kelto32::RangesToKeepClear); Source says whether the kernel
// showed them ("/proc/ioports") or the classic devices stand in ("classic").
struct TClaims {
  std::vector<kelto32::TClaimedRange> Ranges;
  std::string Source;
};
TClaims ClaimedPorts(const TFileReader& Files);

// The interrupt lines /proc/interrupts lists, each with its devices ("" when none is
// named); nothing when the text has no numbered line.
std::vector<std::pair<int, std::string>> ParseInterrupts(const std::string& Text);

}  // namespace cli
