// The client side of the VM check, run as an ordinary user inside the guest:
//   vm_client main       the helper serves port 0x61 and the one listed free base, refuses
//                        the rest with their reasons; what a conversion costs
//   vm_client outsider   a user outside the helper's group cannot start it
//   vm_client preload    run with LD_PRELOAD: the helper, started with it too, is untouched
//   vm_client refused NAME WORDS   the helper serves nothing, saying WORDS (no list, a
//                        list it does not trust); the check is called NAME
// Each finding is one line "CHECK <name> ok" or "CHECK <name> FAIL: <why>"; "INFO" lines
// only describe.
#include <dirent.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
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
#include "KELTO32/MachineClaims.h"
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


// Counts the requests a client sends its helper.
class TCountingLink final : public TPortHelperLink {
 public:
  explicit TCountingLink(std::unique_ptr<TPortHelperLink> Link) : FLink(std::move(Link)) {}
  bool Send(const helper::TRequest& Request) override {
    ++Requests;
    return FLink->Send(Request);
  }
  std::optional<helper::TReply> Receive() override { return FLink->Receive(); }
  std::string Failure() const override { return FLink->Failure(); }
  long Requests = 0;

 private:
  std::unique_ptr<TPortHelperLink> FLink;
};

// CPU seconds (user and system) of a process so far.
double CpuSeconds(int Pid) {
  std::istringstream stat(Text(("/proc/" + std::to_string(Pid) + "/stat").c_str()));
  std::string field;
  std::vector<std::string> fields;
  while (stat >> field) fields.push_back(field);
  if (fields.size() < 15) return 0;
  return (std::stod(fields[13]) + std::stod(fields[14])) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double OwnCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Conversions at 0x300 one way or the other: the requests each costs, and the time and CPU
// of client and helper per conversion.
void MeasureConversions(const char* Way, int Count, TPortBackend& Backend, const TCountingLink& Link, bool OneStep) {
  const std::vector<int> helpers = Helpers();
  const int helper = helpers.size() == 1 ? helpers[0] : 0;
  const long requests = Link.Requests;
  const double clientCpu = OwnCpuSeconds(), helperCpu = helper ? CpuSeconds(helper) : 0;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < Count; ++i) {
    if (OneStep)
      Backend.Convert(0x300);
    else
      card::ConvertWith(
          0x300u, [&](std::uint16_t Port) { return Backend.Read(Port); },
          [&](std::uint16_t Port, std::uint8_t Value) { Backend.Write(Port, Value); });
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("INFO conversion %s: %.0f requests each; %.0f us each; CPU per conversion: client %.0f us, helper %.0f us "
              "(%d conversions, no card: the status never turns ready)\n",
              Way, double(Link.Requests - requests) / Count, seconds / Count * 1e6,
              (OwnCpuSeconds() - clientCpu) / Count * 1e6, helper ? (CpuSeconds(helper) - helperCpu) / Count * 1e6 : 0.0,
              Count);
  std::fflush(stdout);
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
    // The administrator listed 300, 3C0 and 3F8; only 300 is free.
    const std::string free = ports.MoveBase(0x300);
    int ff = 0;
    for (int offset = 0; offset < 4; ++offset) ff += (hw->Read(static_cast<std::uint16_t>(0x300 + offset)) == 0xFF);
    Check("empty_bus_reads_ff_at_the_listed_base", free.empty() && ff == 4,
          free + " (" + std::to_string(ff) + " of 4 read 0xFF)");

    // One conversion as the readout makes it: without a card the status never turns ready.
    const card::TConversion conversion = card::Convert(0x300);
    Check("no_card_the_readout_shows_AD_Error", !conversion.Ok, "a conversion finished");

    std::string accepted;
    for (unsigned base = 0x100; base <= 0x3F8; base += 8)
      if (ports.MoveBase(base).empty()) accepted += " " + std::to_string(base);
    const bool greetingSays300 = ports.Served() == std::vector<unsigned>{0x300};
    Check("only_the_listed_free_base_is_served", accepted == " 768" && greetingSays300,
          "accepted:" + accepted + (greetingSays300 ? "" : "; the greeting names other bases"));

    struct TRefusal {
      const char* Name;
      unsigned Base;
      const char* Says;
    };
    for (const TRefusal& r : {TRefusal{"listed_vga_base_refused", 0x3C0, "VGA controller (found in /sys/bus/pci)"},
                              TRefusal{"listed_serial_base_refused", 0x3F8, "serial port (PNP0501"},
                              TRefusal{"unlisted_free_base_refused", 0x280, "not a base an administrator has allowed"},
                              TRefusal{"claimed_ide_base_refused", 0x1F0, "not a base an administrator has allowed"}}) {
      const std::string why = ports.MoveBase(r.Base);
      std::printf("INFO base 0x%X: %s\n", r.Base, why.c_str());
      Check(r.Name, why.find(r.Says) != std::string::npos, why.empty() ? "accepted" : why);
    }
    SetPortBackend(nullptr);
  }
  Check("helper_ends_when_its_client_closes", NoHelperWithin(std::chrono::seconds(3)), "a helper is still running");

  {
    // What a conversion costs through the helper: port by port, as before, and in one request.
    std::string why;
    auto counting = std::make_unique<TCountingLink>(StartPortHelper(Helper(), why));
    TCountingLink& link = *counting;
    std::vector<std::string> reports;
    auto backend = THardwarePorts::Open([&](const std::string& L) { reports.push_back(L); }, std::move(counting));
    backend->Read(0x300);  // moves the base there
    MeasureConversions("port by port", 20, *backend, link, false);
    MeasureConversions("in one request", 2000, *backend, link, true);
    const long before = link.Requests;
    card::ConvertWith(0x300u, [&](std::uint16_t P) { return backend->Read(P); },
                      [&](std::uint16_t P, std::uint8_t V) { backend->Write(P, V); });
    const long portByPort = link.Requests - before;
    backend->Convert(0x300);
    const long oneStep = link.Requests - before - portByPort;
    Check("a_conversion_is_one_request", oneStep == 1 && portByPort > 1000 && reports.empty(),
          std::to_string(oneStep) + " requests, port by port " + std::to_string(portByPort));
  }

  {
    // The conflicts this user sees, from the reader rt16-4k setup, check and scan use.
    const TMachineClaims claims = ReadMachineClaims(SystemMachineFiles());
    std::string at3f8, at3c0, irq4;
    for (const TClaimedRange& r : PortClaimsOver(claims, 0x3F8, 0x3FF)) at3f8 += r.Owner + " [" + r.Source + "]; ";
    for (const TClaimedRange& r : PortClaimsOver(claims, 0x3C0, 0x3C7)) at3c0 += r.Owner + " [" + r.Source + "]; ";
    for (const TIrqClaim& c : IrqClaimsOf(claims, 4)) irq4 += c.Devices + " [" + c.Source + "]; ";
    std::printf("INFO conflicts an ordinary user sees at 3F8: %s at 3C0: %s IRQ 4: %s\n", at3f8.c_str(),
                at3c0.c_str(), irq4.c_str());
    Check("ordinary_user_sees_the_serial_port_from_sysfs", at3f8.find("serial port (PNP0501") != std::string::npos &&
                                                               at3f8.find("[/sys/bus/pnp]") != std::string::npos,
          at3f8);
    Check("ordinary_user_sees_the_vga_card_from_sysfs", at3c0.find("VGA controller [/sys/bus/pci]") != std::string::npos,
          at3c0);
  }

  {
    // Given a listening socket as its client, the helper ends (status 2) before it takes a port.
    const int listening = socket(AF_UNIX, SOCK_SEQPACKET, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path + 1, sizeof address.sun_path - 1, "vm-check");
    bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listening, 1);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, listening, 3);
    char* argv[] = {const_cast<char*>(Helper()), nullptr};
    char* envp[] = {nullptr};
    pid_t pid = 0;
    const int error = posix_spawn(&pid, Helper(), &actions, nullptr, argv, envp);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (error == 0) waitpid(pid, &status, 0);
    close(listening);
    Check("listening_socket_refused_before_ports_are_taken", error == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 2,
          "spawn " + std::to_string(error) + ", status " + std::to_string(status));
  }

  {
    // A client that asks for a port outside its card is cut off.
    std::string why;
    auto link = StartPortHelper(Helper(), why);
    const bool greeted = link && link->Receive().has_value();
    const bool sent = greeted && link->Send({helper::TOperation::Write, 0x1F7, 0xEC, 1});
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

void Refused(const std::string& Name, const std::string& Says) {
  std::vector<std::string> reports;
  auto backend = THardwarePorts::Start([&](const std::string& L) { reports.push_back(L); }, Helper());
  if (!reports.empty()) std::printf("INFO %s\n", reports[0].c_str());
  Check(Name.c_str(),
        backend->Name() == "none" && reports.size() == 1 && reports[0].find(Says) != std::string::npos,
        reports.empty() ? backend->Name() : reports[0]);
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
  else if (mode == "refused" && argc > 3) Refused(argv[2], argv[3]);
  else std::printf("CHECK vm_client_mode FAIL: unknown mode '%s'\n", mode.c_str());
  return 0;
}
