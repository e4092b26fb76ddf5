#include "KELTO32/CardList.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "KELTO32/HelperProtocol.h"

namespace kelto32 {

namespace {

constexpr std::size_t kMaxListSize = 64 * 1024;

std::string_view Trimmed(std::string_view S) {
  while (!S.empty() && (S.front() == ' ' || S.front() == '\t')) S.remove_prefix(1);
  while (!S.empty() && (S.back() == ' ' || S.back() == '\t' || S.back() == '\r')) S.remove_suffix(1);
  return S;
}

}  // namespace

const char* InstalledCardList() { return "/etc/rt16-4k/cards.conf"; }

std::string HowToAllowABase(const std::string& Path) {
  return "an administrator allows a base by adding it as a line of " + Path;
}

TCardList ParseCardList(std::string_view Text) {
  TCardList list;
  for (int number = 1; !Text.empty(); ++number) {
    const std::size_t end = Text.find('\n');
    std::string_view line = Text.substr(0, end);
    Text.remove_prefix(end == std::string_view::npos ? Text.size() : end + 1);
    line = Trimmed(line.substr(0, line.find('#')));
    if (line.empty()) continue;
    std::string_view digits = line;
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) digits.remove_prefix(2);
    unsigned base = 0;
    const auto [stop, error] = std::from_chars(digits.data(), digits.data() + digits.size(), base, 16);
    if (digits.empty() || error != std::errc() || stop != digits.data() + digits.size() ||
        !helper::IsCardBase(base)) {
      return {{}, "line " + std::to_string(number) + " '" + std::string(line).substr(0, 40) +
                      "' is not a card base (hexadecimal, a multiple of 8 from 100 to 3F8)"};
    }
    list.Bases.push_back(base);
  }
  std::sort(list.Bases.begin(), list.Bases.end());
  list.Bases.erase(std::unique(list.Bases.begin(), list.Bases.end()), list.Bases.end());
  if (list.Bases.empty()) list.Error = "lists no base";
  return list;
}

std::string CardListDistrust(bool Regular, unsigned Owner, unsigned Mode) {
  if (!Regular) return "not a regular file";
  if (Owner != 0) return "not owned by root";
  if ((Mode & (S_IWGRP | S_IWOTH)) != 0) return "writable by users other than root";
  return "";
}

TCardList ReadCardList(const std::string& Path) {
  const auto refused = [&](const std::string& Why) {
    return TCardList{{}, "no base is allowed for the card: " + Path + ": " + Why + "; " + HowToAllowABase(Path) +
                             " (a file owned by root that only root may write)"};
  };
  // O_NONBLOCK: a FIFO put there must not hang the helper; it is refused below as not regular.
  const int fd = open(Path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    const int error = errno;
    if (error == ENOENT) return refused("no such file");
    if (error == ELOOP) return refused("a symbolic link");
    return refused(std::string("cannot be opened (") + std::strerror(error) + ")");
  }
  struct stat st {};
  std::string distrust = fstat(fd, &st) != 0 ? "cannot be examined"
                                              : CardListDistrust(S_ISREG(st.st_mode), st.st_uid, st.st_mode);
  if (distrust.empty() && st.st_size > static_cast<off_t>(kMaxListSize)) distrust = "too large for a list of bases";
  if (!distrust.empty()) {
    close(fd);
    return refused(distrust);
  }
  std::string text;
  char chunk[4096];
  for (;;) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n > 0 && text.size() + static_cast<std::size_t>(n) <= kMaxListSize) {
      text.append(chunk, static_cast<std::size_t>(n));
    } else if (n == 0) {
      break;
    } else if (n > 0 || errno != EINTR) {
      close(fd);
      return refused("could not be read whole");
    }
  }
  close(fd);
  TCardList list = ParseCardList(text);
  if (!list.Error.empty()) return refused(list.Error);
  return list;
}

}  // namespace kelto32
