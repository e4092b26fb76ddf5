/*
 * Writes a file whole or not at all. The text goes to a mkstemp file beside the target and is
 * synced to disk. It is then renamed over the name, or hard-linked to it when overwriting is
 * refused, and the folder is synced last. Every failure after the temporary file exists unlinks it
 * before Fail raises EFileError.
 */
#include "card/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace card {

namespace {

// "dir/run.json" gives "dir", "/run.json" gives "/", and a bare "run.json" gives ".".
std::string Folder(const std::string& Path) {
  const std::size_t slash = Path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : Path.substr(0, slash);
}

[[noreturn]] void Fail(const std::string& Path, const std::string& What, int Error) {
  throw EFileError("cannot write " + Path + ": " + What + ": " + std::strerror(Error));
}

}  // namespace

std::string CannotWriteBeside(const std::string& Path) {
  const std::string folder = Folder(Path);
  struct stat info {};
  if (stat(folder.c_str(), &info) != 0)
    return "cannot write " + Path + ": the folder " + folder + " cannot be reached: " + std::strerror(errno);
  if (!S_ISDIR(info.st_mode)) return "cannot write " + Path + ": " + folder + " is not a folder";
  // Creating an entry in a folder needs both write and search permission on it.
  if (access(folder.c_str(), W_OK | X_OK) != 0)
    return "cannot write " + Path + ": the folder " + folder + " is not writable: " + std::strerror(errno);
  return "";
}

bool FileExists(const std::string& Path) {
  struct stat info {};
  // lstat does not follow links, so a dangling symbolic link at Path counts as existing.
  return lstat(Path.c_str(), &info) == 0;
}

void WriteFileAtomically(const std::string& Path, const std::string& Text, bool Overwrite) {
  std::vector<char> temp(Path.begin(), Path.end());
  for (char c : std::string(".partial-XXXXXX")) temp.push_back(c);
  temp.push_back('\0');
  const int fd = mkstemp(temp.data());
  if (fd < 0) Fail(Path, "creating a temporary file", errno);
  const std::string tempPath = temp.data();
  // Fail never returns, so no code after a cleanUp call runs.
  const auto cleanUp = [&](const std::string& What, int Error) {
    close(fd);
    unlink(tempPath.c_str());
    Fail(Path, What, Error);
  };
  for (std::size_t done = 0; done < Text.size();) {
    const ssize_t n = write(fd, Text.data() + done, Text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) cleanUp("writing", errno);
    done += static_cast<std::size_t>(n);
  }
  // mkstemp creates the file readable only by its owner. The sync puts the text on disk before any
  // name can point to it.
  if (fchmod(fd, 0644) != 0 || fsync(fd) != 0) cleanUp("saving", errno);
  // cleanUp would close fd a second time, so this path only unlinks.
  if (close(fd) != 0) {
    const int error = errno;
    unlink(tempPath.c_str());
    Fail(Path, "saving", error);
  }
  if (Overwrite) {
    if (rename(tempPath.c_str(), Path.c_str()) != 0) {
      const int error = errno;
      unlink(tempPath.c_str());
      Fail(Path, "renaming", error);
    }
  } else {
    const int linked = link(tempPath.c_str(), Path.c_str());
    // errno is kept before unlink, which may change it. link fails with EEXIST if the name
    // appeared after any earlier check.
    const int error = errno;
    unlink(tempPath.c_str());
    if (linked != 0) {
      if (error == EEXIST) throw EFileError(Path + " exists");
      Fail(Path, "linking", error);
    }
  }
  // The new name reaches the disk with its folder.
  const int folder = open(Folder(Path).c_str(), O_RDONLY | O_DIRECTORY);
  if (folder >= 0) {
    fsync(folder);
    close(folder);
  }
}

}  // namespace card
