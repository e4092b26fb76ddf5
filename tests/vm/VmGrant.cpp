// What the kernel grants the port helper, shown from outside it: this program runs in the
// guest as the helper does (an ordinary user, the file capability cap_sys_rawio), reads the
// administrator's list and the machine's claims and asks for the ports with the helper's own
// code, then tries every port from 0 to 0xFFFF. Only 0x61 and the four ports of each served
// base may be readable. (The helper itself cannot be probed: it is not dumpable and filters
// its system calls.)
#include <sys/io.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "KELTO32/CardList.h"
#include "PortProbe.h"
#include "porthelper/PortGrant.h"

int main() {
  std::string refusal;
  const porthelper::TSessionRules rules =
      porthelper::ReadSessionRules(kelto32::InstalledCardList(), kelto32::SystemMachineFiles(), refusal);
  const std::vector<unsigned> served = porthelper::ServedBases(rules);
  const int error = porthelper::GrantPorts(
      served, [](unsigned long From, unsigned long Count) { return ioperm(From, Count, 1) == 0 ? 0 : errno; });
  std::vector<unsigned> expected{0x61};
  for (unsigned base : served)
    for (unsigned offset = 0; offset < 4; ++offset) expected.push_back(base + offset);
  std::vector<unsigned> readable;
  for (unsigned port = 0; port <= 0xFFFF; ++port)
    if (!vmcheck::InbFaults(static_cast<unsigned short>(port))) readable.push_back(port);
  std::string ports;
  for (unsigned port : readable) ports += " " + std::to_string(port);
  std::printf("INFO kernel grant: %zu bases served, ioperm %s, readable ports (decimal):%s\n", served.size(),
              error == 0 ? "granted" : "refused", ports.c_str());
  const bool ok = refusal.empty() && error == 0 && served == std::vector<unsigned>{0x300} && readable == expected;
  std::printf("CHECK kernel_grants_only_port_61_and_the_served_window %s%s\n", ok ? "ok" : "FAIL: ",
              ok ? "" : (refusal + " " + std::to_string(error)).c_str());
  return 0;
}
