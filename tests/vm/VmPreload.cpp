// Preloaded into a client by the VM check: what code injected through LD_PRELOAD can do
// with the ports (nothing), and a marker should it ever run inside the port helper.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

#include "PortProbe.h"

__attribute__((constructor)) static void TryThePorts() {
  char self[PATH_MAX] = {};
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  const std::string exe(self, n > 0 ? static_cast<std::size_t>(n) : 0);
  if (exe.find("porthelper") != std::string::npos) {
    std::printf("CHECK preload_never_runs_in_the_helper FAIL: it ran in %s\n", exe.c_str());
    std::fflush(stdout);
    return;
  }
  const std::string wrong = vmcheck::PortsDenied();
  std::printf("CHECK preload_gains_no_port_access %s%s\n", wrong.empty() ? "ok" : "FAIL:", wrong.c_str());
  std::fflush(stdout);
}
