#pragma once
// The clock the library measures waits by: monotonic, so that a change of the wall
// clock never stretches or cuts a wait.  Async-signal-safe, as the crash handler's writes
// need.
#include <ctime>

inline long long NowMicroseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// Milliseconds left until deadline (NowMicroseconds' scale), rounded up so that a wait never
// ends before it; 0 once it has passed.
inline int MillisecondsUntil(long long deadline) {
  const long long left = deadline - NowMicroseconds();
  return left <= 0 ? 0 : static_cast<int>((left + 999) / 1000);
}
