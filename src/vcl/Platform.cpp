/*
 * Supplies the tick count and the sleep, each replaceable by a function kept in a function-local
 * static; an empty function falls back to the steady clock or a real thread sleep.
 */
#include "vcl/Platform.h"

#include <chrono>
#include <thread>

namespace vcl {

namespace {
std::function<std::uint32_t()>& TickSource() {
  static std::function<std::uint32_t()> source;
  return source;
}
std::function<void(std::uint32_t)>& SleepHook() {
  static std::function<void(std::uint32_t)> hook;
  return hook;
}
}  // namespace

void SleepFor(std::uint32_t Ms) {
  if (SleepHook())
    SleepHook()(Ms);
  else
    std::this_thread::sleep_for(std::chrono::milliseconds(Ms));
}

void SetSleepFor(std::function<void(std::uint32_t)> Sleep) { SleepHook() = std::move(Sleep); }

std::uint32_t GetTickCount() {
  if (TickSource()) return TickSource()();
  using namespace std::chrono;
  // Truncating the millisecond count to 32 bits gives the wrap-around that unsigned differences of
  // two readings rely on.
  return static_cast<std::uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void SetTickCountSource(std::function<std::uint32_t()> Source) { TickSource() = std::move(Source); }

}  // namespace vcl
