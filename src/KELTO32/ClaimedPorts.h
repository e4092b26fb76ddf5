// The I/O port ranges that drivers have claimed, as the kernel lists them in /proc/ioports,
// and the classic PC devices to assume when the kernel will not say.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kelto32 {

struct TClaimedRange {
  unsigned First;  // inclusive
  unsigned Last;   // inclusive
  std::string Owner;
  std::string Source = {};  // where the claim was found (see MachineClaims.h); may be empty
  friend bool operator==(const TClaimedRange&, const TClaimedRange&) = default;
};

struct TClaimedPorts {
  std::vector<TClaimedRange> Ranges;
  bool Known = false;  // false when the text gave no addresses to go by
  // The owners the text names, also when it hides their addresses ("serial", "ata_piix").
  std::vector<std::string> Owners;
};

// Parses the text of /proc/ioports. Only leaf entries count as claims: a container such as
// "PCI Bus 0000:00" that has children is not a claim, its children are. Known is false when
// the text is empty or hides the addresses (a reader without CAP_SYS_ADMIN sees every range
// as 0000-0000). Lines that are not "first-last : owner" are skipped.
TClaimedPorts ParseIoPorts(std::string_view Text);

// The classic PC devices, for when /proc/ioports cannot tell: COM2 2F8-2FF, COM1 3F8-3FF,
// LPT2 278-27F, LPT1 378-37F, floppy 3F0-3F7, game port 200-207, IDE 170-177 and 1F0-1F7.
const std::vector<TClaimedRange>& ClassicPcPorts();

// The ranges no card may take: the kernel's claims when it shows their addresses. Otherwise
// the classic devices, each kept clear when the hidden list still names its driver (a
// "serial" entry: COM1 and COM2; "parport": the printer ports; "game" or "ns558": the game
// port), the disk controllers (IDE, floppy) always, and every classic device when there is
// no list at all.
std::vector<TClaimedRange> RangesToKeepClear(const TClaimedPorts& Claimed);

// The ranges that overlap First..Last (inclusive), in their order.
std::vector<TClaimedRange> Overlapping(const std::vector<TClaimedRange>& Ranges, unsigned First, unsigned Last);

}  // namespace kelto32
