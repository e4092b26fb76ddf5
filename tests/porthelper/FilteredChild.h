// What the port helper's system-call filter leaves a process, checked in a child: shared by
// the test of the native filter and the i386 program that checks the i386 filter.
#pragma once

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "porthelper/SystemCallFilter.h"

// In a child, as the helper does it: what it needs still works, and opening a file, starting
// a program or a process fails. The child's exit status is the number of the first broken expectation, or
// 42 when all held.
inline int FilteredChild() {
  const int fd = open("/proc/self/status", O_RDONLY | O_CLOEXEC);  // opened before, as the helper does
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || !porthelper::LimitSystemCalls()) return 10;
  char text[64];
  if (fd < 0 || read(fd, text, sizeof text) < 0 || close(fd) != 0) return 11;
  if (open("/proc/self/status", O_RDONLY | O_CLOEXEC) != -1 || errno != EPERM) return 16;
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_SEQPACKET, 0, pair) != -1 || errno != EPERM) return 12;
  std::vector<int> grown(100000, 1);  // memory comes and goes
  char* argv[] = {const_cast<char*>("/bin/true"), nullptr};
  if (execv("/bin/true", argv) != -1 || errno != EPERM) return 13;
  if (fork() != -1 || errno != EPERM) return 14;
  return grown.size() == 100000 ? 42 : 15;
}

