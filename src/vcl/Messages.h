// Messages delivered synchronously to a window procedure (a control's WndProc, a hidden
// message window's method).
#pragma once

#include <cstdint>

namespace vcl {

struct TMessage {
  unsigned Msg = 0;
  std::intptr_t WParam = 0;
  std::intptr_t LParam = 0;
  std::intptr_t Result = 0;
};

constexpr unsigned WM_TIMER = 0x0113;
constexpr unsigned WM_USER = 0x0400;  // first number free for a program's private messages

}  // namespace vcl
