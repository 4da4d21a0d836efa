#pragma once
// Exclusive locks that keep two saves (or two updates) of one file from mixing.
#include <sys/stat.h>

// How long a save waits for another save's lock before it gives up: long enough for a
// queue of saves over a slow network file system.
constexpr int LockWaitMilliseconds = 10000;

// An exclusive flock of descriptor, waiting at most LockWaitMilliseconds for another
// holder, with the ending signals acted on meanwhile; HeldByAnotherSave when the time
// ran out.  Where the file system has no flock at all, the file goes unlocked (0).
int LockExclusively(int descriptor);

// The update lock this process holds (at most one, to the end of the run): a flock of
// the file itself, taken once through its own descriptor.  A save in place of that file
// then needs no second lock, which would wait for the first.
void NoteUpdateLock(int descriptor);
bool HoldsUpdateLockOf(const struct stat& file);
