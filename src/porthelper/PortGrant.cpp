#include "porthelper/PortGrant.h"

#include <cerrno>
#include <cstring>

namespace porthelper {

std::string ActiveLockdown(const std::string& Text) {
  const auto open = Text.find('['), close = Text.find(']');
  if (open == std::string::npos || close == std::string::npos || close < open) return "";
  return Text.substr(open + 1, close - open - 1);
}

std::string GrantRefusal(const TGrantFailure& F) {
  if (F.Error == ENOSYS)
    return "this kernel offers no port I/O (a sandbox, or a machine that is not an x86 PC: " + F.Machine +
           "); a real card needs the PC's own kernel";
  if (F.Error == EPERM && !F.HasRawIo)
    return "no permission for the I/O ports: an administrator grants it once with 'setcap cap_sys_rawio+ep " +
           F.Self + "' and adds the user to the group of that file";
  if (F.Error == EPERM && !F.Lockdown.empty() && F.Lockdown != "none")
    return "the kernel is locked down (" + F.Lockdown +
           "), which forbids port I/O even with cap_sys_rawio; a real card needs lockdown off";
  return std::string("the kernel refused the I/O ports: ") + std::strerror(F.Error);
}

}  // namespace porthelper
