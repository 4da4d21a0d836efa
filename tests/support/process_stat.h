#pragma once
// What /proc says of another process, for tests that must know whether a program they
// started is still running.
#include <string>

// /proc/<pid>/stat, or "" when there is no such process or it ended while being read (its
// entry may still be listed, and reading it then fails with ESRCH, which a file stream
// read through istreambuf_iterator throws for).
std::string ProcessStat(const std::string& pid);

// The one-letter state in that text ('R', 'S', 'Z', ...), or 0 when there is none.
char ProcessState(const std::string& stat);
// The process group in that text, or -1 when there is none.
int ProcessGroup(const std::string& stat);
