// The client side of the VM check, run as an ordinary user inside the guest:
//   vm_client main       the helper serves port 0x61 and one free base, refuses the rest
//   vm_client outsider   a user outside the helper's group cannot start it
//   vm_client preload    run with LD_PRELOAD: the helper, started with it too, is untouched
// Each finding is one line "CHECK <name> ok" or "CHECK <name> FAIL: <why>"; "INFO" lines
// only describe.
#include <dirent.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "KELTO32/ClaimedPorts.h"
#include "KELTO32/HardwarePorts.h"
#include "card/Conversion.h"
#include "PortProbe.h"

using namespace kelto32;

namespace {

const char* Helper() { return std::getenv("KELTO32_HELPER"); }

void Check(const char* Name, bool Ok, const std::string& Why = "") {
  std::printf("CHECK %s %s%s\n", Name, Ok ? "ok" : "FAIL: ", Ok ? "" : Why.c_str());
  std::fflush(stdout);
}

std::string Text(const char* Path) {
  std::ifstream in(Path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string StatusLine(int Pid, const std::string& Key) {
  std::istringstream lines(Text(("/proc/" + std::to_string(Pid) + "/status").c_str()));
  for (std::string line; std::getline(lines, line);)
    if (line.rfind(Key + ":", 0) == 0) return line;
  return "";
}

// The running helpers' process ids (their names are cut to 15 characters). One that has
// ended but waits for the guest's init to collect it (state Z) no longer runs.
std::vector<int> Helpers() {
  std::vector<int> pids;
  DIR* proc = opendir("/proc");
  while (dirent* e = proc ? readdir(proc) : nullptr) {
    const int pid = std::atoi(e->d_name);
    const std::string dir = "/proc/" + std::to_string(pid);
    if (pid > 0 && Text((dir + "/comm").c_str()) == "rt16-4k-porthel\n" &&
        StatusLine(pid, "State").find("zombie") == std::string::npos)
      pids.push_back(pid);
  }
  if (proc) closedir(proc);
  return pids;
}

bool NoHelperWithin(std::chrono::milliseconds Limit) {
  const auto end = std::chrono::steady_clock::now() + Limit;
  while (!Helpers().empty()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}


std::unique_ptr<THardwarePorts> Open(std::vector<std::string>& Reports) {
  auto backend = THardwarePorts::Start([&](const std::string& L) { Reports.push_back(L); }, Helper());
  if (backend->Name() != "hw") return nullptr;
  return std::unique_ptr<THardwarePorts>(static_cast<THardwarePorts*>(backend.release()));
}

void Main() {
  const std::string denied = vmcheck::PortsDenied();
  Check("client_holds_no_port_access", denied.empty(), denied);

  const TClaimedPorts seen = ParseIoPorts(Text("/proc/ioports"));
  std::printf("INFO without CAP_SYS_ADMIN /proc/ioports shows %s\n",
              seen.Known ? "the addresses" : "every range as 0000-0000");

  {
    // Through the program's own entry point, as Settings reaches it.
    std::vector<std::string> reports;
    auto backend = CreateBackend([](const char* Name) { return std::getenv(Name); },
                                 [&](const std::string& L) { reports.push_back(L); });
    const int value = backend->Read(0x61);
    std::printf("INFO port 0x61 read through the helper: 0x%02X\n", value);
    Check("helper_reads_port_61", backend->Name() == "hw" && value != kDriverMissing && reports.empty(),
          backend->Name() + (reports.empty() ? "" : ": " + reports[0]));

    // What one port access through the helper costs (a figure, under software emulation).
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 1000; ++i) backend->Read(0x61);
    const auto spent = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start);
    std::printf("INFO 1000 reads of port 0x61 through the helper: %.0f us each\n", spent.count() / 1000);

    const std::vector<int> helpers = Helpers();
    std::string caps = "helpers running: " + std::to_string(helpers.size());
    if (helpers.size() == 1) {
      caps.clear();
      for (const char* key : {"CapPrm", "CapEff", "NoNewPrivs", "Seccomp", "Uid"})
        caps += StatusLine(helpers[0], key) + " ";
    }
    std::printf("INFO helper: %s\n", caps.c_str());
    Check("helper_holds_no_capability_and_filters_its_system_calls",
          caps.find("CapPrm:\t0000000000000000") != std::string::npos &&
              caps.find("CapEff:\t0000000000000000") != std::string::npos &&
              caps.find("NoNewPrivs:\t1") != std::string::npos && caps.find("Seccomp:\t2") != std::string::npos &&
              caps.find("Uid:\t1000\t1000\t1000\t1000") != std::string::npos,
          caps);

    SetPortBackend(std::move(backend));  // where the readout's conversion finds it
    auto* hw = dynamic_cast<THardwarePorts*>(&CurrentBackend());
    if (!hw) return;
    THardwarePorts& ports = *hw;
    // The card's factory base: the guest loads no game port driver, so 200 is free.
    const std::string free = ports.MoveBase(0x200);
    int ff = 0;
    for (int offset = 0; offset < 4; ++offset) ff += (hw->Read(static_cast<std::uint16_t>(0x200 + offset)) == 0xFF);
    Check("empty_bus_reads_ff_at_the_factory_base", free.empty() && ff == 4,
          free + " (" + std::to_string(ff) + " of 4 read 0xFF)");

    // One conversion as the readout makes it: without a card the status never turns ready.
    const card::TConversion conversion = card::Convert(0x200);
    Check("no_card_the_readout_shows_AD_Error", !conversion.Ok, "a conversion finished");

    const std::string serial = ports.MoveBase(0x3F8);
    std::printf("INFO base 0x3F8: %s\n", serial.c_str());
    Check("claimed_serial_port_base_refused", !serial.empty() && ports.Base() == 0x200u, serial);
    const std::string ide = ports.MoveBase(0x1F0);
    std::printf("INFO base 0x1F0: %s\n", ide.c_str());
    Check("claimed_ide_base_refused", !ide.empty(), "accepted");
    SetPortBackend(nullptr);
  }
  Check("helper_ends_when_its_client_closes", NoHelperWithin(std::chrono::seconds(3)), "a helper is still running");

  {
    // A client that asks for a port outside its card is cut off.
    std::string why;
    auto link = StartPortHelper(Helper(), why);
    const bool greeted = link && link->Receive().has_value();
    const bool sent = greeted && link->Send({helper::TOperation::Write, 0x1F7, 0xEC});
    Check("broken_client_disconnected", greeted && sent && !link->Receive().has_value(), why);
  }

  // A client killed outright leaves no helper behind.
  const pid_t child = fork();
  if (child == 0) {
    std::vector<std::string> reports;
    auto backend = Open(reports);
    if (backend) backend->Read(0x61);
    raise(SIGKILL);
  }
  waitpid(child, nullptr, 0);
  Check("helper_ends_when_its_client_is_killed", NoHelperWithin(std::chrono::seconds(3)), "a helper is still running");
}

void Outsider() {
  std::vector<std::string> reports;
  auto backend = THardwarePorts::Start([&](const std::string& L) { reports.push_back(L); }, Helper());
  Check("user_outside_the_group_cannot_start_the_helper",
        backend->Name() == "none" && reports.size() == 1 && reports[0].find("may not start") != std::string::npos,
        reports.empty() ? backend->Name() : reports[0]);
}

// The injected code tries its luck with the helper: started with the same preload, the
// static helper never runs it and serves as before.
void Preload() {
  int ends[2];
  socketpair(AF_UNIX, SOCK_SEQPACKET, 0, ends);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[1], 3);
  const std::string preload = std::string("LD_PRELOAD=") + std::getenv("LD_PRELOAD");
  char* argv[] = {const_cast<char*>(Helper()), nullptr};
  char* envp[] = {const_cast<char*>(preload.c_str()), const_cast<char*>("LD_LIBRARY_PATH=/tmp"), nullptr};
  pid_t pid = 0;
  const int error = posix_spawn(&pid, Helper(), &actions, nullptr, argv, envp);
  close(ends[1]);
  std::uint8_t reply[16];
  const ssize_t n = error == 0 ? recv(ends[0], reply, sizeof reply, 0) : -1;
  close(ends[0]);
  waitpid(pid, nullptr, 0);
  Check("helper_started_with_ld_preload_still_takes_its_ports", n >= 2 && reply[0] == 0,
        "spawn " + std::to_string(error) + ", greeting " + std::to_string(n));
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "main") Main();
  else if (mode == "outsider") Outsider();
  else if (mode == "preload") Preload();
  else std::printf("CHECK vm_client_mode FAIL: unknown mode '%s'\n", mode.c_str());
  return 0;
}
