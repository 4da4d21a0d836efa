#pragma once
// Exclusive locks that keep two saves (or two updates) of one file from mixing.

// How long a save waits for another save's lock before it gives up.
constexpr int LockWaitMilliseconds = 2000;

// An exclusive flock of descriptor, waiting at most LockWaitMilliseconds for another
// holder, with the ending signals acted on meanwhile; HeldByAnotherSave when the time
// ran out.  Where the file system has no flock at all, the file goes unlocked (0).
int LockExclusively(int descriptor);
