#include "porthelper/SystemCallFilter.h"

#include <sys/prctl.h>
#include <sys/syscall.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/net.h>
#include <linux/seccomp.h>
#define PORTHELPER_HAVE_FILTER 1
#endif

namespace porthelper {

#ifdef PORTHELPER_HAVE_FILTER
namespace {

#ifdef __x86_64__
constexpr std::uint32_t kArchitecture = AUDIT_ARCH_X86_64;
#else
constexpr std::uint32_t kArchitecture = AUDIT_ARCH_I386;
#endif

// The calls the helper makes once it serves: its socket, its memory, signals' return, the
// end. Each name the headers of this architecture know is taken; the others do not exist
// here. No call opens a file: whatever the helper reads it opened before the filter.
const std::vector<unsigned>& AllowedCalls() {
  static const std::vector<unsigned> calls{
      SYS_read, SYS_write, SYS_close, SYS_brk, SYS_munmap, SYS_mremap, SYS_madvise, SYS_futex,
      SYS_rt_sigreturn, SYS_rt_sigprocmask, SYS_sigaltstack, SYS_exit, SYS_exit_group,
#ifdef SYS_lseek
      SYS_lseek,
#endif
#ifdef SYS__llseek
      SYS__llseek,
#endif
#ifdef SYS_fstat
      SYS_fstat,
#endif
#ifdef SYS_fstat64
      SYS_fstat64,
#endif
#ifdef SYS_newfstatat
      SYS_newfstatat,
#endif
#ifdef SYS_fstatat64
      SYS_fstatat64,
#endif
#ifdef SYS_mmap
      SYS_mmap,
#endif
#ifdef SYS_mmap2
      SYS_mmap2,
#endif
#ifdef SYS_futex_time64
      SYS_futex_time64,
#endif
#ifdef SYS_sigreturn
      SYS_sigreturn,
#endif
#ifdef SYS_recvfrom
      SYS_recvfrom, SYS_sendto, SYS_recvmsg, SYS_sendmsg,
#endif
  };
  return calls;
}

}  // namespace
#endif

bool LimitSystemCalls() {
#ifdef PORTHELPER_HAVE_FILTER
  const std::vector<unsigned>& allowed = AllowedCalls();
  const auto count = static_cast<unsigned>(allowed.size());
  std::vector<sock_filter> program{
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArchitecture, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
  };
#ifdef SYS_socketcall
  // i386 C libraries may send and receive through socketcall: only those of its calls pass.
  static const unsigned socketCalls[] = {SYS_SEND, SYS_RECV, SYS_SENDTO, SYS_RECVFROM, SYS_SENDMSG, SYS_RECVMSG};
  constexpr unsigned kSocketCalls = sizeof socketCalls / sizeof socketCalls[0];
  program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_socketcall, 0, kSocketCalls + 2));
  program.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])));
  for (unsigned i = 0; i < kSocketCalls; ++i)
    program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, socketCalls[i],
                               static_cast<std::uint8_t>(kSocketCalls - i + count + 1), 0));
  program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM));
#endif
  // Each allowed number jumps to the final "allow"; the x32 numbers match none of them.
  for (unsigned i = 0; i < count; ++i)
    program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, allowed[i], static_cast<std::uint8_t>(count - i), 0));
  program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM));
  program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  const sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
  return prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter, 0, 0) == 0;
#else
  return false;
#endif
}

}  // namespace porthelper
