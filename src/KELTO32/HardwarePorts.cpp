#include "KELTO32/HardwarePorts.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#ifndef KELTO32_HELPER_PATH
#define KELTO32_HELPER_PATH "/usr/libexec/rt16-4k-settings/rt16-4k-porthelper"
#endif

namespace kelto32 {

namespace {

using namespace helper;

constexpr int kHelperSocket = 3;      // where the helper finds its end
constexpr int kReplySeconds = 10;     // a helper that keeps silent longer is taken as gone

class TSocketLink final : public TPortHelperLink {
 public:
  TSocketLink(int Socket, pid_t Pid) : FSocket(Socket), FPid(Pid) {}
  ~TSocketLink() override {
    close(FSocket);  // the helper ends when it sees the end of its client
    while (waitpid(FPid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  bool Send(const TRequest& Request) override {
    const auto bytes = EncodeRequest(Request);
    return send(FSocket, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
  }
  std::optional<TReply> Receive() override {
    std::uint8_t bytes[kMaxReplySize + 1];
    ssize_t n;
    while ((n = recv(FSocket, bytes, sizeof bytes, 0)) < 0 && errno == EINTR) {
    }
    if (n <= 0) return std::nullopt;
    return ParseReply(bytes, static_cast<std::size_t>(n));
  }

 private:
  int FSocket;
  pid_t FPid;
};

}  // namespace

const char* InstalledPortHelper() { return KELTO32_HELPER_PATH; }

std::unique_ptr<TPortHelperLink> StartPortHelper(const std::string& Path, std::string& Why) {
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) {
    Why = std::string("cannot make a socket pair: ") + std::strerror(errno);
    return nullptr;
  }
  // Above the descriptor the helper expects, so that moving it there clears close-on-exec.
  const int helperEnd = fcntl(ends[1], F_DUPFD_CLOEXEC, kHelperSocket + 1);
  const int dupError = errno;
  close(ends[1]);
  const timeval timeout{kReplySeconds, 0};
  setsockopt(ends[0], SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, helperEnd, kHelperSocket);
  char* argv[] = {const_cast<char*>(Path.c_str()), nullptr};
  char* envp[] = {nullptr};
  pid_t pid = 0;
  const int error = helperEnd < 0 ? dupError : posix_spawn(&pid, Path.c_str(), &actions, nullptr, argv, envp);
  posix_spawn_file_actions_destroy(&actions);
  if (helperEnd >= 0) close(helperEnd);
  if (error != 0) {
    close(ends[0]);
    if (error == ENOENT)
      Why = "the port helper " + Path + " is not installed";
    else if (error == EACCES)
      Why = "this user may not start the port helper " + Path + " (an administrator adds the user to its group)";
    else
      Why = "cannot start the port helper " + Path + ": " + std::strerror(error);
    return nullptr;
  }
  return std::make_unique<TSocketLink>(ends[0], pid);
}

std::unique_ptr<TPortBackend> THardwarePorts::Open(const TReport& Report, std::unique_ptr<TPortHelperLink> Link) {
  const std::optional<TReply> greeting = Link->Receive();
  if (greeting && greeting->Status == TStatus::Ok)
    return std::unique_ptr<TPortBackend>(new THardwarePorts(Report, std::move(Link)));
  Report("KELTO32: no access to the card's ports: " +
         (greeting ? greeting->Text : std::string("the port helper ended without a word")) + "; using none");
  return std::make_unique<TNoDriverPorts>();
}

std::unique_ptr<TPortBackend> THardwarePorts::Start(const TReport& Report, const std::string& HelperPath) {
  std::string why;
  auto link = StartPortHelper(HelperPath, why);
  if (!link) {
    Report("KELTO32: no access to the card's ports: " + why + "; using none");
    return std::make_unique<TNoDriverPorts>();
  }
  return Open(Report, std::move(link));
}

std::optional<TReply> THardwarePorts::Exchange(const TRequest& Request) {
  if (FLost) return std::nullopt;
  std::optional<TReply> reply;
  if (FLink->Send(Request)) reply = FLink->Receive();
  if (!reply) {
    FLost = true;
    FReport("KELTO32: the port helper has gone; the card's ports read as without a driver from now on");
  }
  return reply;
}

std::string THardwarePorts::MoveBase(unsigned Base) {
  if (FBase == Base) return "";
  if (Base > 0xFFFF) return NotACardBase(Base);  // would not survive the 16-bit request
  const std::optional<TReply> reply = Exchange({TOperation::MoveBase, static_cast<std::uint16_t>(Base)});
  if (!reply) return "the port helper has gone";
  if (reply->Status != TStatus::Ok) return reply->Text;
  FBase = Base;
  return "";
}

bool THardwarePorts::Reach(std::uint16_t Port, bool Write) {
  const unsigned base = Port & ~7u, offset = Port & 7u;
  if (!IsCardBase(base) || offset > 3 || (Write && offset == 0)) return false;
  if (FBase == base) return true;
  const std::string refusal = MoveBase(base);
  if (refusal.empty()) return true;
  if (!FLost && FLastRefused != base) FReport("KELTO32: the port helper refuses the card's base: " + refusal);
  FLastRefused = base;
  return false;
}

std::uint16_t THardwarePorts::Read(std::uint16_t Port) {
  if (Port != kSystemControlPort && !Reach(Port, false)) return FLost ? kDriverMissing : 0xFF;
  const std::optional<TReply> reply = Exchange({TOperation::Read, Port});
  return reply ? reply->Value : kDriverMissing;
}

void THardwarePorts::Write(std::uint16_t Port, std::uint8_t Value) {
  if (Reach(Port, true)) Exchange({TOperation::Write, Port, Value});
}

}  // namespace kelto32
