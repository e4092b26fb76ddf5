// The guest's first and only process in the VM check: it installs the port helper as the
// package does (root:1600, mode 0750, file capability cap_sys_rawio), runs the client's
// checks as ordinary users, and powers the guest off.
#include <fcntl.h>
#include <grp.h>
#include <linux/capability.h>
#include <sys/mount.h>
#include <sys/reboot.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr gid_t kHelperGroup = 1600;
constexpr const char* kHelper = "/helper/rt16-4k-porthelper";
constexpr const char* kGrant = "/helper/vm_grant";
constexpr const char* kCardList = "/etc/rt16-4k/cards.conf";

std::string Text(const char* Path) {
  std::ifstream in(Path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Uptime() {
  const std::string t = Text("/proc/uptime");
  return t.substr(0, t.find(' '));
}

void Fail(const std::string& What) {
  std::printf("CHECK vm_setup FAIL: %s: %s\n", What.c_str(), std::strerror(errno));
  std::fflush(stdout);
}

bool Copy(const char* From, const char* To) {
  const int in = open(From, O_RDONLY), out = open(To, O_WRONLY | O_CREAT | O_TRUNC, 0700);
  struct stat st {};
  const bool ok = in >= 0 && out >= 0 && fstat(in, &st) == 0 && sendfile(out, in, nullptr, st.st_size) == st.st_size;
  close(in);
  close(out);
  return ok;
}

// What `setcap cap_sys_rawio+ep` writes.
bool GrantRawIo(const char* Path) {
  vfs_cap_data cap{};
  cap.magic_etc = VFS_CAP_REVISION_2 | VFS_CAP_FLAGS_EFFECTIVE;
  cap.data[0].permitted = CAP_TO_MASK(CAP_SYS_RAWIO);
  return setxattr(Path, "security.capability", &cap, XATTR_CAPS_SZ_2, 0) == 0;
}

// Runs Program with Args as the user Uid in Groups; Mode names the run in the log.
void RunAs(const char* Program, std::vector<std::string> Args, uid_t Uid, std::vector<gid_t> Groups,
           std::vector<std::string> Env) {
  const char* Mode = Args[0].c_str();
  std::printf("INFO %s '%s' as uid %u\n", Program, Mode, Uid);
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0) {
    if (setgroups(Groups.size(), Groups.data()) != 0 || setresgid(Uid, Uid, Uid) != 0 || setresuid(Uid, Uid, Uid) != 0)
      _exit(100);
    Env.push_back(std::string("KELTO32_HELPER=") + kHelper);
    Env.push_back("KELTO32_BACKEND=hw");
    std::vector<char*> envp;
    for (auto& e : Env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<char*> argv{const_cast<char*>(Program)};
    for (auto& a : Args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execve(Program, argv.data(), envp.data());
    _exit(101);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    std::printf("CHECK client_%s_ran FAIL: status 0x%x\n", Mode, status);
  std::fflush(stdout);
}

void RunClient(const char* Mode, uid_t Uid, std::vector<gid_t> Groups, std::vector<std::string> Env) {
  RunAs("/bin/vm_client", {Mode}, Uid, std::move(Groups), std::move(Env));
}

// The administrator's list, as root writes it: owned by root, mode Mode.
void WriteCardList(const char* Text, mode_t Mode) {
  mkdir("/etc/rt16-4k", 0755);
  std::FILE* f = std::fopen(kCardList, "w");
  if (!f || std::fputs(Text, f) < 0 || std::fclose(f) != 0 || chmod(kCardList, Mode) != 0) Fail("write the card list");
}

}  // namespace

int main() {
  mount("devtmpfs", "/dev", "devtmpfs", 0, nullptr);
  const int console = open("/dev/console", O_RDWR);
  for (int fd = 0; fd <= 2; ++fd) dup2(console, fd);
  mount("proc", "/proc", "proc", 0, nullptr);
  mount("sysfs", "/sys", "sysfs", 0, nullptr);
  std::printf("\nVM-UP %s\n", Uptime().c_str());  // after the firmware's escape codes

  std::istringstream ioports(Text("/proc/ioports"));
  for (std::string line; std::getline(ioports, line);)
    if (line.find("serial") != std::string::npos || line.find("0000:00:01.1") != std::string::npos ||
        line.find("ata") != std::string::npos)
      std::printf("INFO root sees in /proc/ioports:%s\n", line.c_str());

  // A file system that keeps security attributes, with the helper installed as the package does.
  if (mount("tmpfs", "/helper", "tmpfs", 0, "mode=0755") != 0) Fail("mount /helper");
  if (!Copy("/rt16-4k-porthelper", kHelper)) Fail("copy the helper");
  if (chown(kHelper, 0, kHelperGroup) != 0 || chmod(kHelper, 0750) != 0) Fail("chown/chmod the helper");
  if (!GrantRawIo(kHelper)) Fail("grant cap_sys_rawio");
  std::fflush(stdout);

  // The kernel's grant, probed by a program installed like the helper that uses its code.
  if (!Copy("/vm_grant", kGrant) || chown(kGrant, 0, kHelperGroup) != 0 || chmod(kGrant, 0750) != 0 ||
      !GrantRawIo(kGrant))
    Fail("install the grant probe");
  std::fflush(stdout);

  // A free base, the VGA's and the serial port's: only the first may be served.
  WriteCardList("# cards in this PC\n300\n3c0\n3F8\n", 0644);
  RunAs(kGrant, {"grant"}, 1000, {kHelperGroup}, {});
  RunClient("main", 1000, {kHelperGroup}, {});
  RunClient("outsider", 1001, {}, {});
  RunClient("preload", 1000, {kHelperGroup}, {"LD_PRELOAD=/lib/vm_preload.so"});
  chmod(kCardList, 0666);
  RunAs("/bin/vm_client", {"refused", "helper_serves_nothing_with_a_list_others_may_write",
                           "cards.conf: writable by users other than root"},
        1000, {kHelperGroup}, {});
  unlink(kCardList);
  RunAs("/bin/vm_client", {"refused", "helper_serves_nothing_without_a_list", "cards.conf: no such file"}, 1000,
        {kHelperGroup}, {});

  std::printf("VM-DONE %s\n", Uptime().c_str());
  std::fflush(stdout);
  sync();
  reboot(RB_POWER_OFF);
  return 0;
}
