// Keys from standard input one at a time, without waiting for a whole line and without
// blocking: a terminal is switched to single keys without echo while keys are read (and
// back when this object goes); a pipe is read as it is, so scripts can type.
#pragma once

#include <string>
#include <termios.h>

namespace cli {

class TStdinKeys {
 public:
  TStdinKeys() = default;
  ~TStdinKeys();
  TStdinKeys(const TStdinKeys&) = delete;
  TStdinKeys& operator=(const TStdinKeys&) = delete;

  // The next key, kNoKey when none is waiting, kInputEnded after the end of the input.
  int Next();

 private:
  bool FStarted = false;
  bool FEnded = false;
  bool FTerminal = false;
  termios FSaved{};
  std::string FPending;
};

}  // namespace cli
