/*
 * Checks that a descriptor is the port helper's connected client socket, and closes every
 * descriptor from a given number up. ClientSocketProblem runs its tests in a fixed order and
 * returns the first that fails as a sentence, or "" when all pass. CloseDescriptorsFrom tries the
 * close_range system call first. Failing that, it closes what /proc/self/fd lists and then reads
 * the list again to check. Without /proc it closes every number up to a bounded limit.
 */
#include "porthelper/Descriptors.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <vector>

namespace porthelper {

namespace {

// Reads one SOL_SOCKET option into Value; false when getsockopt fails, as it does on a descriptor
// that is not a socket.
bool SocketOption(int Fd, int Name, int& Value) {
  socklen_t length = sizeof Value;
  return getsockopt(Fd, SOL_SOCKET, Name, &Value, &length) == 0;
}

}  // namespace

std::string ClientSocketProblem(int Fd) {
  int type = 0, domain = 0, listening = 0;
  // F_GETFD fails only on a descriptor that is not open, so this test comes first and the later
  // messages can speak of "its socket".
  if (fcntl(Fd, F_GETFD) < 0) return "no descriptor " + std::to_string(Fd);
  if (!SocketOption(Fd, SO_TYPE, type)) return "descriptor " + std::to_string(Fd) + " is not a socket";
  if (!SocketOption(Fd, SO_DOMAIN, domain) || domain != AF_UNIX) return "its socket is not a local (AF_UNIX) one";
  if (type != SOCK_SEQPACKET) return "its socket is not a SOCK_SEQPACKET one";
  // SO_ACCEPTCONN is nonzero on a socket that called listen; such a socket has no peer and cannot
  // be the client's end.
  if (!SocketOption(Fd, SO_ACCEPTCONN, listening) || listening != 0) return "its socket is listening, not connected";
  sockaddr_storage peer{};
  socklen_t length = sizeof peer;
  // getpeername succeeds only on a connected socket, so an unconnected one is caught here.
  if (getpeername(Fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0) return "its socket is not connected";
  return "";
}

bool CloseDescriptorsFrom(int First, bool UseCloseRange) {
#ifdef SYS_close_range
  // ~0U asks for every descriptor up to the highest. Success returns at once; a kernel without the
  // call, or a failing call, falls through to the two slower ways below.
  if (UseCloseRange && syscall(SYS_close_range, First, ~0U, 0) == 0) return true;
#endif
  // The descriptors the process holds, as /proc lists them; without /proc, every number up
  // to the descriptor limit.
  const auto openAbove = [First]() -> std::optional<std::vector<int>> {
    // Null when /proc is not mounted, which selects the descriptor-limit loop below.
    DIR* dir = opendir("/proc/self/fd");
    if (!dir) return std::nullopt;
    std::vector<int> fds;
    while (const dirent* e = readdir(dir)) {
      const int fd = std::atoi(e->d_name);
      // The directory's own descriptor shows up in its listing and is closed by closedir, so it is
      // left out.
      if (fd >= First && fd != dirfd(dir)) fds.push_back(fd);
    }
    closedir(dir);
    return fds;
  };
  if (auto fds = openAbove()) {
    for (int fd : *fds) close(fd);
    // The second listing checks the closes: the result is true only when nothing at or above First
    // is still open.
    fds = openAbove();
    return fds && fds->empty();
  }
  rlimit limit{};
  // The bound is at least 65536, or the hard limit when that is larger, and never above 1 << 20.
  // For example, a hard limit of 4096 loops up to 65536, and an unlimited one also stops at 65536.
  rlim_t last = 65536;
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_max != RLIM_INFINITY) last = std::max(last, limit.rlim_max);
  last = std::min<rlim_t>(last, 1u << 20);
  for (rlim_t fd = static_cast<rlim_t>(First); fd < last; ++fd) close(static_cast<int>(fd));
  return true;
}

}  // namespace porthelper
