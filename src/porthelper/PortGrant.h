// What the port helper asks of the kernel, and why the kernel refused it, in one line for the
// person who can fix it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "KELTO32/MachineClaims.h"
#include "porthelper/PortHelperSession.h"

namespace porthelper {

// The rules of a session as the helper reads them at its start: the administrator's list at
// ListPath and the machine's claims. Refusal is "" when there is a base to serve, else why
// not (no usable list, or every listed base is claimed) and what to do.
TSessionRules ReadSessionRules(const std::string& ListPath, const kelto32::TMachineFiles& Files,
                               std::string& Refusal);

// ioperm(From, Count, 1): 0 or the errno.
using TIoPerm = std::function<int(unsigned long From, unsigned long Count)>;

// Asks for port 0x61 and the four ports of each base, nothing else; 0 or the first errno.
int GrantPorts(const std::vector<unsigned>& Bases, const TIoPerm& IoPerm);

struct TGrantFailure {
  int Error;              // errno of ioperm
  bool HasRawIo;          // cap_sys_rawio was effective
  std::string Lockdown;   // "none", "integrity", ... or "" when unknown
  std::string Machine;    // uname's machine name
  std::string Self;       // where the helper is installed
};

std::string GrantRefusal(const TGrantFailure& Failure);

// The kernel lockdown mode from the text of /sys/kernel/security/lockdown
// ("none [integrity] confidentiality" gives "integrity"); "" when unknown.
std::string ActiveLockdown(const std::string& Text);

}  // namespace porthelper
