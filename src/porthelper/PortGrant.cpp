#include "porthelper/PortGrant.h"

#include <cerrno>
#include <cstring>

#include "KELTO32/CardList.h"
#include "KELTO32/HelperProtocol.h"

namespace porthelper {

TSessionRules ReadSessionRules(const std::string& ListPath, const kelto32::TMachineFiles& Files,
                               std::string& Refusal) {
  const kelto32::TCardList list = kelto32::ReadCardList(ListPath);
  TSessionRules rules{list.Bases, kelto32::ReadMachineClaims(Files), ListPath};
  Refusal = list.Error;
  if (Refusal.empty() && ServedBases(rules).empty()) {
    Refusal = "no allowed base is free: ";
    for (std::size_t i = 0; i < rules.Listed.size(); ++i)
      Refusal += (i ? "; " : "") + BaseRefusal(rules.Listed[i], rules);
  }
  return rules;
}

int GrantPorts(const std::vector<unsigned>& Bases, const TIoPerm& IoPerm) {
  if (const int error = IoPerm(kelto32::helper::kSystemControlPort, 1)) return error;
  for (unsigned base : Bases)
    if (const int error = IoPerm(base, kelto32::helper::kWindow)) return error;
  return 0;
}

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
