/*
 * Turns the machine's claims into the lines the commands show: port ranges that overlap the card's
 * eight ports, and claims of its IRQ. Each line is tagged with its kind and with where the claim
 * was found.
 */
#include "cli/Conflicts.h"

#include <cstdio>

namespace cli {

std::vector<TConflict> PortConflicts(const kelto32::TMachineClaims& Claims, unsigned Base) {
  std::vector<TConflict> conflicts;
  for (const auto& r : kelto32::PortClaimsOver(Claims, Base, Base + 7)) {
    char span[32];
    std::snprintf(span, sizeof span, "%04x-%04x", r.First, r.Last);
    // The span plus the owner becomes What, such as a range followed by its owner's name.
    conflicts.push_back({"ports", span + (" " + r.Owner), r.Source});
  }
  return conflicts;
}

std::vector<TConflict> IrqConflicts(const kelto32::TMachineClaims& Claims, int Irq) {
  std::vector<TConflict> conflicts;
  for (const auto& c : kelto32::IrqClaimsOf(Claims, Irq)) {
    std::string what = "IRQ " + std::to_string(Irq);
    if (c.Line != Irq) what += " (line " + std::to_string(c.Line) + " on a PC)";
    if (!c.Devices.empty()) what += " " + c.Devices;
    conflicts.push_back({"irq", what, c.Source});
  }
  return conflicts;
}

}  // namespace cli
