#include "porthelper/SystemCallFilter.h"

#include <sys/prctl.h>
#include <sys/syscall.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <vector>

#ifdef __x86_64__
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#endif

namespace porthelper {

bool LimitSystemCalls() {
#ifdef __x86_64__
  static const int allowed[] = {SYS_read,     SYS_write,  SYS_openat,  SYS_close,      SYS_lseek,  SYS_fstat,
                                SYS_newfstatat, SYS_recvfrom, SYS_sendto, SYS_recvmsg, SYS_sendmsg, SYS_brk,
                                SYS_mmap,     SYS_munmap, SYS_mremap,  SYS_madvise,    SYS_futex,  SYS_rt_sigreturn,
                                SYS_rt_sigprocmask, SYS_sigaltstack, SYS_exit, SYS_exit_group};
  constexpr unsigned kCount = sizeof allowed / sizeof allowed[0];
  std::vector<sock_filter> program{
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
  };
  // Each allowed number jumps to the final "allow"; the x32 numbers match none of them.
  for (unsigned i = 0; i < kCount; ++i)
    program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(allowed[i]),
                               static_cast<std::uint8_t>(kCount - i), 0));
  program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM));
  program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  const sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
  return prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter, 0, 0) == 0;
#else
  return true;
#endif
}

}  // namespace porthelper
