/*
 * Runs the port helper as a child process and forwards each card port access to it over a
 * SOCK_SEQPACKET socket pair. StartPortHelper spawns the helper with its end on descriptor 3 and
 * wraps the other end in TSocketLink. Open waits for the greeting and builds THardwarePorts with
 * the served bases, or falls back to TNoDriverPorts. Read, Write and Convert first go through
 * Reach, which filters by address and moves the single base via MoveBase. They then go through
 * Exchange, which numbers each request and turns any link failure into a lost state that lasts.
 */
#include "KELTO32/HardwarePorts.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#ifndef KELTO32_HELPER_PATH
// Builds may set the path by defining KELTO32_HELPER_PATH.
#define KELTO32_HELPER_PATH "/usr/libexec/rt16-4k-settings/rt16-4k-porthelper"
#endif

namespace kelto32 {

namespace {

using namespace helper;

constexpr int kHelperSocket = 3;  // where the helper finds its end

class TSocketLink final : public TPortHelperLink {
 public:
  TSocketLink(int Socket, pid_t Pid, const THelperDeadlines& Deadlines)
      : FSocket(Socket), FPid(Pid), FDeadlines(Deadlines) {}
  ~TSocketLink() override {
    close(FSocket);  // the helper ends when it sees the end of its client
    // If the helper is still running after ExitMs, it is killed and then reaped with a blocking
    // waitpid, retried on EINTR.
    if (!EndedWithin(FDeadlines.ExitMs)) {
      kill(FPid, SIGKILL);
      while (waitpid(FPid, nullptr, 0) < 0 && errno == EINTR) {
      }
    }
  }
  bool Send(const TRequest& Request) override {
    const auto bytes = EncodeRequest(Request);
    // MSG_NOSIGNAL turns a vanished helper into a failed send instead of SIGPIPE. A send of fewer
    // bytes than the message counts as failure.
    if (send(FSocket, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size())) return true;
    FFailure = "has gone";
    return false;
  }
  std::optional<TReply> Receive() override {
    // Only the first Receive waits GreetingMs; every later one waits ReplyMs.
    const int limit = FGreeted ? FDeadlines.ReplyMs : FDeadlines.GreetingMs;
    FGreeted = true;
    if (!ReadableWithin(limit)) {
      FFailure = "did not answer within " + Seconds(limit);
      return std::nullopt;
    }
    // One byte larger than any reply, so an oversized message arrives longer than every valid
    // reply instead of being cut to a valid length.
    std::uint8_t bytes[kMaxReplySize + 1];
    ssize_t n;
    // poll already reported the socket readable, so MSG_DONTWAIT only guards against blocking.
    while ((n = recv(FSocket, bytes, sizeof bytes, MSG_DONTWAIT)) < 0 && errno == EINTR) {
    }
    std::optional<TReply> reply = n > 0 ? ParseReply(bytes, static_cast<std::size_t>(n)) : std::nullopt;
    if (!reply) FFailure = n > 0 ? "broke the protocol" : "has gone";
    return reply;
  }
  std::string Failure() const override { return FFailure; }

 private:
  static std::string Seconds(int Ms) {
    char text[32];
    // %g gives "2 s" for 2000 and "0.5 s" for 500.
    std::snprintf(text, sizeof text, "%g s", Ms / 1000.0);
    return text;
  }
  bool ReadableWithin(int Ms) {
    pollfd p{FSocket, POLLIN, 0};
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(Ms);
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      // After EINTR the remaining time is recomputed and clamped at 0, so interruptions never
      // extend the deadline.
      const int n = poll(&p, 1, static_cast<int>(std::max<long long>(0, left.count())));
      if (n > 0) return true;  // a message, or the helper's end (recv then gives 0)
      if (n == 0 || errno != EINTR) return false;
    }
  }
  bool EndedWithin(int Ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(Ms);
    for (;;) {
      const pid_t done = waitpid(FPid, nullptr, WNOHANG);
      // A waitpid error other than EINTR, such as an already reaped child, counts as ended.
      if (done == FPid || (done < 0 && errno != EINTR)) return true;
      if (std::chrono::steady_clock::now() >= end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  int FSocket;
  pid_t FPid;
  THelperDeadlines FDeadlines;
  bool FGreeted = false;
  std::string FFailure = "has gone";
};

}  // namespace

const char* InstalledPortHelper() { return KELTO32_HELPER_PATH; }

std::unique_ptr<TPortHelperLink> StartPortHelper(const std::string& Path, std::string& Why,
                                                 const THelperDeadlines& Deadlines) {
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) {
    Why = std::string("cannot make a socket pair: ") + std::strerror(errno);
    return nullptr;
  }
  // Above the descriptor the helper expects, so that moving it there clears close-on-exec.
  const int helperEnd = fcntl(ends[1], F_DUPFD_CLOEXEC, kHelperSocket + 1);
  // errno is saved before close can change it.
  const int dupError = errno;
  close(ends[1]);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The copy made on descriptor 3 in the child does not carry close-on-exec, so the helper keeps
  // it. helperEnd and ends[0] are CLOEXEC and close at exec.
  posix_spawn_file_actions_adddup2(&actions, helperEnd, kHelperSocket);
  char* argv[] = {const_cast<char*>(Path.c_str()), nullptr};
  char* envp[] = {nullptr};
  pid_t pid = 0;
  // A failed dup skips spawning and is reported as the spawn error.
  const int error = helperEnd < 0 ? dupError : posix_spawn(&pid, Path.c_str(), &actions, nullptr, argv, envp);
  posix_spawn_file_actions_destroy(&actions);
  // The parent drops its copy of the helper's end, so the helper's exit shows as the socket's end.
  if (helperEnd >= 0) close(helperEnd);
  if (error != 0) {
    close(ends[0]);
    if (error == ENOENT)
      Why = "the port helper " + Path + " is not installed (the rt16-4k-settings package installs it)";
    else if (error == EACCES)
      Why = "this user may not start the port helper " + Path +
            " (an administrator adds the user to its group with 'sudo rt16-4k allow BASE --user NAME'; the user then "
            "logs in again)";
    else
      Why = "cannot start the port helper " + Path + ": " + std::strerror(error);
    return nullptr;
  }
  return std::make_unique<TSocketLink>(ends[0], pid, Deadlines);
}

std::unique_ptr<TPortBackend> THardwarePorts::Open(const TReport& Report, std::unique_ptr<TPortHelperLink> Link) {
  const std::optional<TReply> greeting = Link->Receive();
  // An Ok greeting's Data carries the served bases.
  if (greeting && greeting->Status == TStatus::Ok) {
    auto ports = std::unique_ptr<THardwarePorts>(new THardwarePorts(Report, std::move(Link)));
    ports->FServed = DecodeBases(greeting->Data);
    return ports;
  }
  // A refusing greeting's Data is the helper's own reason.
  const std::string why =
      greeting ? greeting->Data : "the port helper " + Link->Failure() + " before saying whether it holds them";
  Report("KELTO32: no access to the card's ports: " + why + "; using none");
  return std::make_unique<TNoDriverPorts>(why);
}

std::unique_ptr<TPortBackend> THardwarePorts::Start(const TReport& Report, const std::string& HelperPath,
                                                    const THelperDeadlines& Deadlines) {
  std::string why;
  auto link = StartPortHelper(HelperPath, why, Deadlines);
  if (!link) {
    Report("KELTO32: no access to the card's ports: " + why + "; using none");
    return std::make_unique<TNoDriverPorts>(why);
  }
  return Open(Report, std::move(link));
}

std::optional<TReply> THardwarePorts::Exchange(TRequest Request) {
  if (FLost) return std::nullopt;
  // Sequence numbers cycle from 1 to 255, then back to 1; 0 stays the greeting's.
  FSequence = static_cast<std::uint8_t>(FSequence == 255 ? 1 : FSequence + 1);
  Request.Sequence = FSequence;
  std::optional<TReply> reply;
  std::string failure;
  if (FLink->Send(Request)) reply = FLink->Receive();
  if (!reply) {
    failure = FLink->Failure();
  } else if (reply->Sequence != FSequence) {
    failure = "answered another request";
    reply.reset();
  }
  if (!reply) {
    // FLost is never cleared, so every later Exchange returns nullopt without sending.
    FLost = true;
    FProblem = "the port helper " + failure;
    FReport("KELTO32: " + FProblem + "; the card's ports read as without a driver from now on");
  }
  return reply;
}

std::string THardwarePorts::MoveBase(unsigned Base) {
  if (FBase == Base) return "";
  if (Base > 0xFFFF) return NotACardBase(Base);  // would not survive the 16-bit request
  const std::optional<TReply> reply = Exchange({TOperation::MoveBase, static_cast<std::uint16_t>(Base)});
  if (!reply) return "the port helper has gone";
  if (reply->Status != TStatus::Ok) return reply->Data;
  // FBase changes only after the helper accepts, so a refusal leaves the old base in place.
  FBase = Base;
  return "";
}

bool THardwarePorts::Reach(std::uint16_t Port, bool Write) {
  // For example, 0x302 gives base 0x300 and offset 2. Offsets above 3, and writes to offset 0, are
  // never sent.
  const unsigned base = Port & ~7u, offset = Port & 7u;
  if (!IsCardBase(base) || offset > 3 || (Write && offset == 0)) return false;
  if (FBase == base) return true;
  const std::string refusal = MoveBase(base);
  if (refusal.empty()) return true;
  // A refusal is reported once for each refused base in a row. Loss of the link was already
  // reported by Exchange.
  if (!FLost && FLastRefused != base) FReport("KELTO32: the port helper refuses the card's base: " + refusal);
  FLastRefused = base;
  return false;
}

std::uint16_t THardwarePorts::Read(std::uint16_t Port) {
  // kSystemControlPort skips the base check. A refused port reads 0xFF, but after loss it reads
  // kDriverMissing.
  if (Port != kSystemControlPort && !Reach(Port, false)) return FLost ? kDriverMissing : 0xFF;
  const std::optional<TReply> reply = Exchange({TOperation::Read, Port});
  return reply ? reply->Byte(0) : kDriverMissing;
}

void THardwarePorts::Write(std::uint16_t Port, std::uint8_t Value) {
  // A write Reach refuses is dropped here without a report of its own.
  if (Reach(Port, true)) Exchange({TOperation::Write, Port, Value});
}

card::TRawConversion THardwarePorts::Convert(std::uint16_t Base) {
  // After loss, or away from a card base, the default Convert is built from Read and Write.
  if (FLost || !IsCardBase(Base)) return TPortBackend::Convert(Base);
  // The start register is where the conversion's first access goes: a refused base is
  // reported as that write would report it, and reads as nothing answering.
  if (!Reach(static_cast<std::uint16_t>(Base + 1), true)) return {};
  const std::optional<TReply> reply = Exchange({TOperation::Convert, Base});
  if (!reply) return TPortBackend::Convert(Base);  // reads as without a driver, as before
  // The reply's first byte is the flag, and the next three are the conversion's bytes.
  return {reply->Byte(0) != 0, reply->Byte(1), reply->Byte(2), reply->Byte(3)};
}

}  // namespace kelto32
