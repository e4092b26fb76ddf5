// The system calls the port helper keeps once it serves its client.
#pragma once

namespace porthelper {

// From here on the process can only read and write descriptors it holds, send and receive
// on its socket, manage its memory and end: every other system call fails with EPERM, and a
// call of another architecture's numbering kills it. Above all it can never open a file,
// start another program (which would inherit its port permission) or make a new process.
// Needs no-new-privileges (or CAP_SYS_ADMIN) first. x86-64 and i386 have a filter; on any
// other machine, and when the kernel refuses the filter, false: the helper then serves
// nothing.
bool LimitSystemCalls();

}  // namespace porthelper
