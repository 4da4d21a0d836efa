#pragma once
// Writing a whole buffer to a descriptor, for the terminal and for standard output.
#include <cstddef>

// How a write waits while the descriptor takes nothing more: as long as it takes, or at
// most milliseconds; and, with a wakeFd, onWake is called each time that becomes
// readable (it must empty it), so that the wait never holds up what it announces.
struct WriteWait {
  int milliseconds = -1;
  int wakeFd = -1;
  void (*onWake)() = nullptr;
};

// Loops on short writes and interruptions; false on any other failure, or when the time
// to wait ran out (errno kept, EAGAIN for the time).  Never spins on a descriptor that
// takes nothing.  Async-signal-safe, so the crash handler may use it.
bool WriteAll(int fd, const char* bytes, size_t length, const WriteWait& wait = {});
