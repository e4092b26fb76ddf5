// What a process without I/O permission gets when it tries the ports itself.
#pragma once

#include <setjmp.h>
#include <signal.h>
#include <sys/io.h>

#include <cerrno>
#include <string>

namespace vmcheck {

inline sigjmp_buf& ProbeJump() {
  static sigjmp_buf jump;
  return jump;
}

// Reads the port with a fault handler in place; false when the read faulted.
inline bool InbFaults(unsigned short Port) {
  struct sigaction fault {}, previous{};
  fault.sa_handler = [](int) { siglongjmp(ProbeJump(), 1); };
  sigemptyset(&fault.sa_mask);
  sigaction(SIGSEGV, &fault, &previous);
  volatile bool faulted = true;
  if (sigsetjmp(ProbeJump(), 1) == 0) {
    (void)inb(Port);
    faulted = false;
  }
  sigaction(SIGSEGV, &previous, nullptr);
  return faulted;
}

// "" when neither ioperm nor iopl grants anything and a read of 0x61 faults, else what went wrong.
inline std::string PortsDenied() {
  std::string wrong;
  if (ioperm(0x61, 1, 1) == 0) wrong += " ioperm(0x61) granted;";
  else if (errno != EPERM) wrong += " ioperm failed with errno " + std::to_string(errno) + ";";
  if (ioperm(0x100, 0x300, 1) == 0) wrong += " ioperm(0x100-0x3FF) granted;";
  if (iopl(3) == 0) wrong += " iopl(3) granted;";
  if (!InbFaults(0x61)) wrong += " inb(0x61) did not fault;";
  return wrong;
}

}  // namespace vmcheck
