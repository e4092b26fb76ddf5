/*
 * Reads keys without blocking. The first Next switches a terminal to single unechoed keys, and the
 * destructor switches it back.
 */
#include "cli/Keys.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "cli/Cli.h"

namespace cli {

TStdinKeys::~TStdinKeys() {
  if (FTerminal) tcsetattr(STDIN_FILENO, TCSANOW, &FSaved);
}

int TStdinKeys::Next() {
  if (!FStarted) {
    FStarted = true;
    // A pipe or a failed tcgetattr leaves FTerminal false, so the destructor restores nothing.
    if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &FSaved) == 0) {
      termios keys = FSaved;
      keys.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);  // signals (Ctrl-C) stay on
      keys.c_cc[VMIN] = 1;
      keys.c_cc[VTIME] = 0;
      FTerminal = tcsetattr(STDIN_FILENO, TCSANOW, &keys) == 0;
    }
  }
  if (FPending.empty() && !FEnded) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (poll(&input, 1, 0) > 0) {
      char buffer[256];
      const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
      // The bytes are kept and handed out one per call; an interrupted read (EINTR) does not end
      // the input, so the next call polls again.
      if (n > 0)
        FPending.assign(buffer, static_cast<std::size_t>(n));
      else if (n == 0 || errno != EINTR)
        FEnded = true;
    }
  }
  if (FPending.empty()) return FEnded ? kInputEnded : kNoKey;
  // Read as unsigned char, so a byte such as 0xE9 gives 233, never a negative value.
  const int key = static_cast<unsigned char>(FPending.front());
  FPending.erase(0, 1);
  return key;
}

}  // namespace cli
