#include "KELTO32/MachineClaims.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace kelto32 {

TMachineFiles SystemMachineFiles() {
  TMachineFiles files;
  files.Read = [](const std::string& Path) -> std::optional<std::string> {
    const int fd = open(Path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string text;
    char chunk[4096];
    for (;;) {
      const ssize_t n = read(fd, chunk, sizeof chunk);
      if (n > 0) {
        text.append(chunk, static_cast<std::size_t>(n));
      } else if (n == 0) {
        break;
      } else if (errno != EINTR) {
        close(fd);
        return std::nullopt;  // cut short: no list rather than a short one
      }
    }
    close(fd);
    return text;
  };
  files.List = [](const std::string& Directory) -> std::optional<std::vector<std::string>> {
    DIR* dir = opendir(Directory.c_str());
    if (!dir) return std::nullopt;
    std::vector<std::string> names;
    errno = 0;
    while (const dirent* e = readdir(dir)) {
      const std::string name = e->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    const bool complete = errno == 0;
    closedir(dir);
    if (!complete) return std::nullopt;
    std::sort(names.begin(), names.end());
    return names;
  };
  return files;
}

// Placeholder until the sysfs sources land: /proc/ioports, else the classic devices.
TMachineClaims ReadMachineClaims(const TMachineFiles& Files) {
  const auto text = Files.Read(kIoPortsSource);
  const TClaimedPorts claimed = ParseIoPorts(text ? *text : "");
  TMachineClaims claims;
  for (TClaimedRange r : RangesToKeepClear(claimed)) {
    r.Source = claimed.Known ? kIoPortsSource : kClassicSource;
    claims.Ports.push_back(std::move(r));
  }
  return claims;
}

std::vector<TClaimedRange> PortClaimsOver(const TMachineClaims& Claims, unsigned First, unsigned Last) {
  return Overlapping(Claims.Ports, First, Last);
}

std::vector<TIrqClaim> IrqClaimsOf(const TMachineClaims& Claims, int CardIrq) {
  std::vector<TIrqClaim> found;
  for (const TIrqClaim& c : Claims.Irqs)
    if (c.Line == CardIrq || (CardIrq == 2 && c.Line == 9)) found.push_back(c);
  return found;
}

}  // namespace kelto32
