// Why the kernel refused the port helper its ports, in one line for the person who can fix it.
#pragma once

#include <string>

namespace porthelper {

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
