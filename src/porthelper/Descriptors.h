// The descriptors the port helper starts with: its client's socket, and nothing else.
#pragma once

#include <string>

namespace porthelper {

// "" when Fd is a connected AF_UNIX SOCK_SEQPACKET socket (one end of the client's socket
// pair), else what it is instead. A listening, unconnected or other socket, a pipe or a
// closed descriptor is no client.
std::string ClientSocketProblem(int Fd);

// Closes every descriptor from First up, with close_range where the kernel has it and one
// by one up to the descriptor limit where it has not. False when one stays open.
bool CloseDescriptorsFrom(int First, bool UseCloseRange = true);

}  // namespace porthelper
