/*
 * Does the machine work behind the TAdministration interface with POSIX and libcap calls.
 * TSystemAdministration answers each query from the passwd and group databases, file status and
 * file capabilities. It writes the card list through WriteFileAtomically and adds users to the
 * group by running adduser. RunProgram spawns that child with a fixed environment, and FirstLine
 * collects what the child wrote, so a failure comes back as one sentence. No lookup is cached
 * between calls.
 */
#include "cli/Administration.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/capability.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "KELTO32/HardwarePorts.h"
#include "card/AtomicFile.h"

namespace cli {

namespace {

// The part before the last slash: "/a/b/list" gives "/a/b". With no slash, rfind gives npos and
// substr keeps the whole path.
std::string Folder(const std::string& Path) { return Path.substr(0, Path.rfind('/')); }

// The first line a program wrote to Fd, up to its end.
std::string FirstLine(int Fd) {
  // Reads to end of file so the pipe is drained, but stops storing once 4096 bytes are held. The
  // result is then cut at the first newline, or kept whole when there is none.
  std::string text;
  char chunk[512];
  for (ssize_t n; (n = read(Fd, chunk, sizeof chunk)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    if (text.size() < 4096) text.append(chunk, static_cast<std::size_t>(n));
  }
  text = text.substr(0, text.find('\n'));
  return text;
}

// Runs Argv (no shell; a fixed search path) and gives "" when it ends with status 0, else
// what went wrong, with the first line it wrote.
std::string RunProgram(const std::vector<std::string>& Argv) {
  int out[2];
  // O_CLOEXEC keeps both pipe ends out of the child except as the dup2 copies. The child's stdin
  // is /dev/null, and its stdout and stderr are the write end.
  if (pipe2(out, O_CLOEXEC) != 0) return std::string("cannot make a pipe: ") + std::strerror(errno);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, out[1], 2);
  std::vector<char*> argv;
  for (const std::string& a : Argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // posix_spawn does not search PATH, so Argv[0] must be a full path. This PATH is the child's
  // whole environment.
  char path[] = "PATH=/usr/sbin:/usr/bin:/sbin:/bin";
  char* envp[] = {path, nullptr};
  pid_t pid = 0;
  const int error = posix_spawn(&pid, Argv[0].c_str(), &actions, nullptr, argv.data(), envp);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copy of the write end must be closed before reading, or read would never see end
  // of file.
  close(out[1]);
  if (error != 0) {
    close(out[0]);
    return "cannot run " + Argv[0] + ": " + std::strerror(error);
  }
  const std::string said = FirstLine(out[0]);
  close(out[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return "";
  // A child that did not exit normally, such as one ended by a signal, is reported with status
  // 128. Its first output line, if any, follows a colon.
  return Argv[0] + " ended with status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : 128) +
         (said.empty() ? "" : ": " + said);
}

class TSystemAdministration : public TAdministration {
 public:
  bool IsRoot() const override { return geteuid() == 0; }
  std::string ListPath() const override { return kelto32::InstalledCardList(); }
  std::string HelperPath() const override { return kelto32::InstalledPortHelper(); }

  kelto32::TCardListText ReadList() const override { return kelto32::ReadCardListText(ListPath()); }

  void WriteList(const std::string& Text) override {
    const std::string folder = Folder(ListPath());
    // An existing folder is accepted. Only this one level is made; missing parent folders are not.
    if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST)
      throw card::EFileError("cannot make the folder " + folder + ": " + std::strerror(errno));
    card::WriteFileAtomically(ListPath(), Text, true);
  }

  std::string HelperProblem() const override {
    const std::string path = HelperPath();
    struct stat st {};
    // lstat judges a symbolic link itself rather than its target, so a link fails the S_ISREG test
    // below.
    if (lstat(path.c_str(), &st) != 0)
      return "the port helper " + path + " is not installed (install the rt16-4k-settings package first)";
    const group* g = getgrnam(kHelperGroup);
    if (!g) return std::string("the group ") + kHelperGroup + " does not exist (the rt16-4k-settings package makes it)";
    // With the capability, whoever may run the helper may reach the card's ports: only root
    // and the group.
    if (!S_ISREG(st.st_mode) || st.st_uid != 0 || st.st_gid != g->gr_gid || (st.st_mode & (S_IWGRP | S_IWOTH | S_IXOTH)))
      return "the port helper " + path + " is not a file of root and the group " + kHelperGroup +
             " that others may not run (the package sets root:" + kHelperGroup +
             " 0750; see dpkg-statoverride --list " + path + ")";
    return "";
  }

  bool HelperHasCapability() const override {
    cap_t caps = cap_get_file(HelperPath().c_str());
    if (!caps) return false;
    // Both flags start clear, so a failed lookup counts as unset. Both permitted and effective
    // must be set.
    cap_flag_value_t effective = CAP_CLEAR, permitted = CAP_CLEAR;
    cap_get_flag(caps, CAP_SYS_RAWIO, CAP_EFFECTIVE, &effective);
    cap_get_flag(caps, CAP_SYS_RAWIO, CAP_PERMITTED, &permitted);
    cap_free(caps);
    return effective == CAP_SET && permitted == CAP_SET;
  }

  std::string GrantCapability() override {
    cap_t caps = cap_from_text("cap_sys_rawio=ep");
    if (!caps) return std::string("cannot describe the capability: ") + std::strerror(errno);
    const int done = cap_set_file(HelperPath().c_str(), caps);
    const int error = errno;
    cap_free(caps);
    if (done != 0)
      return "cannot give " + HelperPath() + " the capability cap_sys_rawio: " + std::strerror(error) +
             (error == ENOTSUP ? " (its file system keeps no capabilities)" : "");
    return "";
  }

  TUserState User(const std::string& Name) const override {
    const passwd* user = getpwnam(Name.c_str());
    if (!user) return {};
    TUserState state{true, false};
    if (const group* g = getgrnam(kHelperGroup)) {
      // The primary group is checked first, then the group's member list. If the group is missing,
      // an existing user keeps InGroup false.
      state.InGroup = user->pw_gid == g->gr_gid;
      for (char** m = g->gr_mem; m && *m && !state.InGroup; ++m) state.InGroup = Name == *m;
    }
    return state;
  }

  std::vector<std::string> GroupMembers() const override {
    std::vector<std::string> members;
    if (const group* g = getgrnam(kHelperGroup))
      for (char** m = g->gr_mem; m && *m; ++m) members.emplace_back(*m);
    return members;
  }

  std::string AddToGroup(const std::string& Name) override {
    // adduser keeps /etc/group and /etc/gshadow consistent and locked while it writes.
    return RunProgram({"/usr/sbin/adduser", "--quiet", Name, kHelperGroup});
  }
};

}  // namespace

std::unique_ptr<TAdministration> SystemAdministration() { return std::make_unique<TSystemAdministration>(); }

}  // namespace cli
