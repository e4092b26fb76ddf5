// rt16-4k-porthelper: the one process that holds I/O permission for the card's ports.
//
// A client (the real-port backend of KELTO32) starts it with one end of a SOCK_SEQPACKET
// socket pair as descriptor 3. Before it drops anything it reads the bases an administrator
// allows (KELTO32/CardList.h) and the machine's port claims (KELTO32/MachineClaims.h); with
// its file capability cap_sys_rawio it then takes from the kernel port 0x61 and the four
// ports of each allowed base that nothing claims, and no other port. It drops every id and
// capability it can, limits its system calls, and serves that one client (see
// KELTO32/HelperProtocol.h) until the client closes its end or breaks the protocol. It trusts
// neither its environment nor its client, and is linked statically so that no loader
// variable or library path reaches it.
#include <grp.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "KELTO32/CardList.h"
#include "KELTO32/MachineClaims.h"
#include "porthelper/Descriptors.h"
#include "porthelper/PortGrant.h"
#include "porthelper/PortHelperSession.h"
#include "porthelper/SystemCallFilter.h"

#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
#define PORTHELPER_HAVE_PORTS 1
#endif

#ifdef __SANITIZE_ADDRESS__
// The sanitizer build's leak check at exit stops the world with system calls the filter
// refuses; the helper's memory is checked by its tests in process instead.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
#endif

namespace {

constexpr int kClientSocket = 3;
constexpr const char* kName = "rt16-4k-porthelper";
constexpr uid_t kNobody = 65534;

bool CapabilitySets(__user_cap_data_struct (&Data)[2]) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  return syscall(SYS_capget, &header, Data) == 0;
}

bool HasRawIo() {
  __user_cap_data_struct data[2] = {};
  return CapabilitySets(data) && (data[CAP_TO_INDEX(CAP_SYS_RAWIO)].effective & CAP_TO_MASK(CAP_SYS_RAWIO));
}

std::string Self() {
  char path[PATH_MAX] = {};
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string(kName);
}

// "" when the kernel granted port 0x61 and the four ports of each base, else why not.
std::string TakePorts(const std::vector<unsigned>& Bases) {
#ifdef PORTHELPER_HAVE_PORTS
  const int error = porthelper::GrantPorts(
      Bases, [](unsigned long From, unsigned long Count) { return ioperm(From, Count, 1) == 0 ? 0 : errno; });
  if (error == 0) return "";
#else
  (void)Bases;
  const int error = ENOSYS;
#endif
  utsname u{};
  const std::string lockdown =
      kelto32::SystemMachineFiles().Read("/sys/kernel/security/lockdown").value_or("");
  porthelper::TGrantFailure failure{error, HasRawIo(), porthelper::ActiveLockdown(lockdown),
                                    uname(&u) == 0 ? u.machine : "unknown", Self()};
  return porthelper::GrantRefusal(failure);
}

// Becomes the user who started it (nobody when that is root), with no capability, no way
// to gain one (which seccomp needs too), and no way for that user to attach a debugger.
bool DropEverything() {
  uid_t uid = getuid();
  gid_t gid = getgid();
  if (uid == 0) uid = gid = kNobody;
  if (setgroups(0, nullptr) != 0 && errno != EPERM) return false;
  if (setresgid(gid, gid, gid) != 0 || setresuid(uid, uid, uid) != 0) return false;
  if (prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0) != 0 && errno != EINVAL) return false;
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct none[2] = {};
  if (syscall(SYS_capset, &header, none) != 0) return false;
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) != 0) return false;
  // Check what is left rather than trusting the calls.
  uid_t ru, eu, su;
  gid_t rg, eg, sg;
  if (getresuid(&ru, &eu, &su) != 0 || getresgid(&rg, &eg, &sg) != 0) return false;
  if (ru == 0 || eu != ru || su != ru || eg != rg || sg != rg) return false;
  __user_cap_data_struct left[2] = {};
  if (!CapabilitySets(left)) return false;
  for (const auto& d : left)
    if (d.effective || d.permitted || d.inheritable) return false;
  return true;
}

bool Send(const std::vector<std::uint8_t>& Bytes) {
  return send(kClientSocket, Bytes.data(), Bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(Bytes.size());
}

bool Greet(kelto32::helper::TStatus Status, const std::string& Text) {
  return Send(kelto32::helper::EncodeReply({Status, 0, Text}));
}

}  // namespace

int main() {
  clearenv();
  signal(SIGPIPE, SIG_IGN);
  if (const std::string problem = porthelper::ClientSocketProblem(kClientSocket); !problem.empty()) {
    std::fprintf(stderr, "%s: started without its client (%s); the card's programs start it themselves\n", kName,
                 problem.c_str());
    return 2;
  }
  // Nothing the starter left open stays reachable.
  if (!porthelper::CloseDescriptorsFrom(kClientSocket + 1)) {
    Greet(kelto32::helper::TStatus::Unavailable, "could not close the descriptors it inherited; it serves nothing");
    return 4;
  }

  // Everything the helper reads, it reads now: the filter below lets it open nothing.
  std::string refusal;
  porthelper::TSessionRules rules =
      porthelper::ReadSessionRules(kelto32::InstalledCardList(), kelto32::SystemMachineFiles(), refusal);
  if (refusal.empty()) refusal = TakePorts(porthelper::ServedBases(rules));
  if (!DropEverything() || !porthelper::LimitSystemCalls()) {
    Greet(kelto32::helper::TStatus::Unavailable,
          "could not drop its privileges or limit its system calls; it serves nothing");
    return 4;
  }
  if (!refusal.empty()) {
    Greet(kelto32::helper::TStatus::Unavailable, refusal);
    return 3;
  }
  if (!Greet(kelto32::helper::TStatus::Ok, kelto32::helper::EncodeBases(porthelper::ServedBases(rules)))) return 1;

#ifdef PORTHELPER_HAVE_PORTS
  porthelper::TPortBus bus{[](std::uint16_t Port) { return static_cast<std::uint8_t>(inb(Port)); },
                           [](std::uint16_t Port, std::uint8_t Value) { outb(Value, Port); }};
#else
  porthelper::TPortBus bus;  // never reached: TakePorts refuses
#endif
  porthelper::TPortHelperSession session(std::move(bus), std::move(rules));
  for (;;) {
    std::uint8_t message[64];
    const ssize_t n = recv(kClientSocket, message, sizeof message, MSG_TRUNC);
    if (n == 0) return 0;  // the client has ended
    if (n < 0) {
      if (errno == EINTR) continue;
      return 1;
    }
    const auto reply = static_cast<std::size_t>(n) <= sizeof message
                           ? session.Handle(message, static_cast<std::size_t>(n))
                           : std::nullopt;
    if (!reply) {
      std::fprintf(stderr, "%s: the client sent a request outside its card's ports; it is disconnected\n", kName);
      return 5;
    }
    if (!Send(*reply)) return 1;
  }
}
