#include "files/file_lock.h"

#include <sys/file.h>

#include <cerrno>
#include <ctime>

#include "files/file_errors.h"
#include "process/process_signals.h"

namespace {

// How often a waiting save looks again: short beside the wait, long beside a save.
constexpr int LookAgainMilliseconds = 5;

long long NowMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace

int LockExclusively(int descriptor) {
  const long long deadline = NowMilliseconds() + LockWaitMilliseconds;
  for (;;) {
    if (flock(descriptor, LOCK_EX | LOCK_NB) == 0) return 0;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return 0;  // no flock here: nothing to wait for
    if (NowMilliseconds() >= deadline) return HeldByAnotherSave;
    PauseBetweenSteps(LookAgainMilliseconds);
  }
}
