#pragma once
// Writing a whole buffer to a descriptor, for the terminal and for standard output.
#include <cstddef>

// Loops on short writes and interruptions; false on any other failure (errno kept).
// Async-signal-safe, so the crash handler may use it.
bool WriteAll(int fd, const char* bytes, size_t length);
