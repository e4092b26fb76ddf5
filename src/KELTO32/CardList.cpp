/*
 * Reads, checks and edits the administrator's list of allowed card bases. ReadCardList gets the
 * file's text through ReadCardListText, which refuses links, files that are not regular, files not
 * owned by root or writable by others, and texts over the size bound. It then parses the text with
 * ParseCardList, which reads each line with ReadLine and stops at the first bad one. WithBase and
 * WithoutBase rewrite the text line by line through the same ReadLine, so comments and other lines
 * survive. ReadCardList wraps every refusal with the path and the HowToAllowABase advice.
 */
#include "KELTO32/CardList.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>

#include "KELTO32/HelperProtocol.h"

namespace kelto32 {

namespace {

// Bounds both the size fstat reports and the bytes the read loop accepts, since the file may grow
// between the two.
constexpr std::size_t kMaxListSize = 64 * 1024;

std::string_view Trimmed(std::string_view S) {
  while (!S.empty() && (S.front() == ' ' || S.front() == '\t')) S.remove_prefix(1);
  while (!S.empty() && (S.back() == ' ' || S.back() == '\t' || S.back() == '\r')) S.remove_suffix(1);
  return S;
}

}  // namespace

const char* InstalledCardList() { return "/etc/rt16-4k/cards.conf"; }

std::string HowToAllowABase(const std::string& Path) {
  return "an administrator allows a base with 'sudo rt16-4k allow BASE' (which keeps it as a line of " + Path +
         ", a file owned by root that only root may write)";
}

namespace {

// What one line of the list says: no base (blank or comment), a base, or a line that is no
// card base.
struct TListLine {
  std::string_view Words;  // without comment and surrounding blanks
  std::optional<unsigned> Base;
  bool Bad() const { return !Words.empty() && !Base; }
};

TListLine ReadLine(std::string_view Line) {
  // Everything from the first '#' is dropped before trimming, so "300 # lab" gives Words "300". A
  // blank or comment-only line gives empty Words and is therefore never Bad.
  TListLine line{Trimmed(Line.substr(0, Line.find('#'))), std::nullopt};
  std::string_view digits = line.Words;
  // The prefix is removed only when digits follow it. "0x" alone stays, from_chars stops at the
  // 'x', and the line is bad.
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) digits.remove_prefix(2);
  unsigned base = 0;
  const auto [stop, error] = std::from_chars(digits.data(), digits.data() + digits.size(), base, 16);
  // The whole word must be consumed, so "300 301" or "30G" is bad; overflow also fails. For
  // example, "0x300" gives digits "300" and base 0x300, which must also pass helper::IsCardBase.
  if (!digits.empty() && error == std::errc() && stop == digits.data() + digits.size() && helper::IsCardBase(base))
    line.Base = base;
  return line;
}

// Calls Each(line, its number) for every line of Text, the last one without its newline.
template <class F>
void ForEachLine(std::string_view Text, F Each) {
  // Lines are numbered from 1. A final newline ends the loop without an extra empty line, so
  // "300\n" is one line. Each returning false stops the walk.
  for (int number = 1; !Text.empty(); ++number) {
    const std::size_t end = Text.find('\n');
    if (!Each(Text.substr(0, end), number)) return;
    // For the last line, find gives npos, substr takes the rest, and the whole remainder is
    // dropped.
    Text.remove_prefix(end == std::string_view::npos ? Text.size() : end + 1);
  }
}

}  // namespace

TCardList ParseCardList(std::string_view Text) {
  TCardList list;
  ForEachLine(Text, [&](std::string_view Line, int Number) {
    const TListLine line = ReadLine(Line);
    if (line.Bad()) {
      list.Error = "line " + std::to_string(Number) + " '" + std::string(line.Words).substr(0, 40) +
                   "' is not a card base (hexadecimal, a multiple of 8 from 100 to 3F8)";
      return false;
    }
    if (line.Base) list.Bases.push_back(*line.Base);
    return true;
  });
  // A bad line discards even the bases read before it.
  if (!list.Error.empty()) return {{}, list.Error};
  std::sort(list.Bases.begin(), list.Bases.end());
  // Duplicates collapse after sorting, so "300\n0x300\n" yields the single base 0x300.
  list.Bases.erase(std::unique(list.Bases.begin(), list.Bases.end()), list.Bases.end());
  if (list.Bases.empty()) list.Error = "lists no base";
  return list;
}

std::string WithBase(const std::string& Text, unsigned Base) {
  const TCardList list = ParseCardList(Text);
  if (std::find(list.Bases.begin(), list.Bases.end(), Base) != list.Bases.end()) return Text;
  char line[16];
  // Written as uppercase hex without a prefix: 0x3F8 becomes "3F8\n".
  std::snprintf(line, sizeof line, "%X\n", Base);
  // A newline is inserted when the last line lacks one, so "200" plus 0x300 gives "200\n300\n".
  return Text + (Text.empty() || Text.back() == '\n' ? "" : "\n") + line;
}

std::string WithoutBase(const std::string& Text, unsigned Base) {
  std::string kept;
  ForEachLine(Text, [&](std::string_view Line, int) {
    // Blank and comment lines have no Base, compare unequal and are kept. Every line naming Base
    // in any spelling, such as "0x300 # old", is dropped.
    if (ReadLine(Line).Base != Base) {
      kept += Line;
      kept += '\n';
    }
    return true;
  });
  // Every kept line gained a newline; when the input did not end in one, the last added newline is
  // removed again.
  if (!Text.empty() && Text.back() != '\n' && !kept.empty()) kept.pop_back();
  return kept;
}

std::string CardListDistrust(bool Regular, unsigned Owner, unsigned Mode) {
  if (!Regular) return "not a regular file";
  if (Owner != 0) return "not owned by root";
  // Only group and other write bits count; the owner's write bit is allowed because the owner is
  // root.
  if ((Mode & (S_IWGRP | S_IWOTH)) != 0) return "writable by users other than root";
  return "";
}

TCardListText ReadCardListText(const std::string& Path) {
  TCardListText list;
  // O_NONBLOCK: a FIFO put there must not hang the helper; it is refused below as not regular.
  const int fd = open(Path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  // ENOENT means the file is missing: Exists stays false and there is no error. Any other failure
  // means the file is there but unusable; O_NOFOLLOW makes a link fail with ELOOP.
  if (fd < 0) {
    const int error = errno;
    list.Exists = error != ENOENT;
    if (error == ELOOP) list.Error = "a symbolic link";
    else if (error != ENOENT) list.Error = std::string("cannot be opened (") + std::strerror(error) + ")";
    return list;
  }
  list.Exists = true;
  struct stat st {};
  // fstat on the open descriptor examines the file that is then read, not whatever the path names
  // afterwards.
  list.Error = fstat(fd, &st) != 0 ? "cannot be examined" : CardListDistrust(S_ISREG(st.st_mode), st.st_uid, st.st_mode);
  if (list.Error.empty() && st.st_size > static_cast<off_t>(kMaxListSize)) list.Error = "too large for a list of bases";
  char chunk[4096];
  while (list.Error.empty()) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    // A chunk is appended only while the total stays within kMaxListSize. Growth past it, or any
    // read error but EINTR (which retries), ends the loop with an error.
    if (n > 0 && list.Text.size() + static_cast<std::size_t>(n) <= kMaxListSize)
      list.Text.append(chunk, static_cast<std::size_t>(n));
    else if (n == 0)
      break;
    else if (n > 0 || errno != EINTR)
      list.Error = "could not be read whole";
  }
  close(fd);
  // On any error the text is cleared, so callers never see part of a file.
  if (!list.Error.empty()) list.Text.clear();
  return list;
}

TCardList ReadCardList(const std::string& Path) {
  const auto refused = [&](const std::string& Why) {
    return TCardList{{}, "no base is allowed for the card: " + Path + ": " + Why + "; " + HowToAllowABase(Path)};
  };
  const TCardListText text = ReadCardListText(Path);
  if (!text.Exists) return refused("no such file");
  if (!text.Error.empty()) return refused(text.Error);
  TCardList list = ParseCardList(text.Text);
  if (!list.Error.empty()) return refused(list.Error);
  return list;
}

}  // namespace kelto32
