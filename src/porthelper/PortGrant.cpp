/*
 * Decides what the port helper serves and asks the kernel for it. ReadSessionRules builds the
 * session rules from the administrator's list and the machine's claims. It sets a refusal when the
 * list has an error or no listed base is free. GrantPorts then asks ioperm for the system control
 * port and each served base's window. When a grant fails, GrantRefusal turns the errno, the
 * capability, the lockdown state and the machine name into one line that names the remedy.
 * ActiveLockdown pulls the bracketed mode out of the kernel's lockdown text.
 */
#include "porthelper/PortGrant.h"

#include <cerrno>
#include <cstring>

#include "KELTO32/CardList.h"
#include "KELTO32/HelperProtocol.h"

namespace porthelper {

// A list error takes priority. Otherwise a refusal is built only when no listed base is served,
// and it gives each listed base's reason joined by "; ".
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
  // The system control port is asked for first, then each base's window in order. The first
  // nonzero errno stops the grants and is returned.
  if (const int error = IoPerm(kelto32::helper::kSystemControlPort, 1)) return error;
  for (unsigned base : Bases)
    if (const int error = IoPerm(base, kelto32::helper::kWindow)) return error;
  return 0;
}

std::string ActiveLockdown(const std::string& Text) {
  // With "none [integrity] confidentiality", open is 5 and close is 15, which gives "integrity". A
  // text with no brackets, or with "]" before "[", gives "".
  const auto open = Text.find('['), close = Text.find(']');
  if (open == std::string::npos || close == std::string::npos || close < open) return "";
  return Text.substr(open + 1, close - open - 1);
}

std::string GrantRefusal(const TGrantFailure& F) {
  if (F.Error == ENOSYS) {
    // A PC is "x86_64" or a four-letter name of the form i?86, such as "i686". The two answers
    // differ only in the remedy they give.
    const bool pc = F.Machine == "x86_64" || (F.Machine.size() == 4 && F.Machine[0] == 'i' && F.Machine.substr(2) == "86");
    if (pc)
      return "this kernel offers no port I/O (a kernel built without it, or a sandbox or virtual machine that hides "
             "it); a real card needs the PC's own kernel";
    return "this kernel offers no port I/O (this machine is not an x86 PC: " + F.Machine +
           "); the card needs a PC with an ISA slot";
  }
  // The cases are tried in order: ENOSYS first, then EPERM without cap_sys_rawio, then EPERM under
  // an active lockdown. Any other errno falls back to strerror.
  if (F.Error == EPERM && !F.HasRawIo)
    return "no permission for the I/O ports: the port helper " + F.Self +
           " lacks the capability cap_sys_rawio; an administrator gives it with 'sudo rt16-4k allow BASE'";
  if (F.Error == EPERM && !F.Lockdown.empty() && F.Lockdown != "none")
    return "the kernel is locked down (" + F.Lockdown +
           "), which forbids port I/O even with cap_sys_rawio; a real card needs lockdown off";
  return std::string("the kernel refused the I/O ports: ") + std::strerror(F.Error);
}

}  // namespace porthelper
