#pragma once
// What /proc says of another process, for tests that must know whether a program they
// started is still running.
#include <sys/types.h>

#include <string>

// /proc/<pid>/stat, or "" when there is no such process or it ended while being read (its
// entry may still be listed, and reading it then fails with ESRCH, which a file stream
// read through istreambuf_iterator throws for).
std::string ProcessStat(const std::string& pid);

// The one-letter state in that text ('R', 'S', 'Z', ...), or 0 when there is none.
char ProcessState(const std::string& stat);
// The process group in that text, or -1 when there is none.
int ProcessGroup(const std::string& stat);

// Whether the process (a child of this one) is blocked waiting for input with no time limit:
// in poll, with no timeout, on a first descriptor it wants to read. A program of ours waiting
// for a key is so once a lone Esc or a cut sequence has been taken alone; while the short
// wait for the rest runs, its poll has a timeout, and a wait for room to write asks POLLOUT.
// From /proc/<pid>/syscall and the poll's own descriptors.
bool WaitsForInputWithoutTimeLimit(pid_t pid);
// Whether the process (a child of this one) is blocked in poll for room to write on its
// first descriptor: a terminal that takes nothing more holds it there.
bool WaitsForRoomToWrite(pid_t pid);

// Whether the process is blocked in a pause with no descriptors (a ppoll of none): where a
// save waits before it looks again at a lock another run holds.
bool WaitsBetweenLookingAgain(pid_t pid);
// Whether the process is blocked in a read (of a file that blocks, for one).
bool BlockedInRead(pid_t pid);

// How many read calls the process has made so far (/proc/<pid>/io), or -1 when unknown.
long ReadCalls(pid_t pid);
