// The system calls the port helper keeps once it serves its client.
#pragma once

namespace porthelper {

// From here on the process can only read and write descriptors it holds, open files (the
// helper reads /proc/ioports), send and receive on its socket, manage its memory and end:
// every other system call fails with EPERM. Above all it can never start another program,
// which would inherit its port permission, nor make a new process. Needs no-new-privileges
// (or CAP_SYS_ADMIN) first; false when the kernel refuses the filter. A no-op off x86-64.
bool LimitSystemCalls();

}  // namespace porthelper
