#include "files/file_lock.h"

#include <sys/file.h>

#include <cerrno>

#include "files/file_errors.h"
#include "process/monotonic_clock.h"
#include "process/process_signals.h"

namespace {

// How often a waiting save looks again: short beside the wait, long beside a save.
constexpr int LookAgainMilliseconds = 5;

struct HeldUpdateLock {
  bool held;
  dev_t device;
  ino_t inode;
};
HeldUpdateLock UpdateLockHeld = {};

}  // namespace

int LockExclusively(int descriptor) {
  const long long deadline = NowMicroseconds() + LockWaitMilliseconds * 1000LL;
  for (;;) {
    if (flock(descriptor, LOCK_EX | LOCK_NB) == 0) return 0;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return 0;  // no flock here: nothing to wait for
    if (MillisecondsUntil(deadline) == 0) return HeldByAnotherSave;
    PauseBetweenSteps(LookAgainMilliseconds);
  }
}

void NoteUpdateLock(int descriptor) {
  struct stat status;
  if (fstat(descriptor, &status) == 0) UpdateLockHeld = {true, status.st_dev, status.st_ino};
}

bool HoldsUpdateLockOf(const struct stat& file) {
  return UpdateLockHeld.held && UpdateLockHeld.device == file.st_dev && UpdateLockHeld.inode == file.st_ino;
}
