#pragma once
// Holds a running child of this process at the system calls it makes, one at a time
// (ptrace), so that a test can kill it exactly before a chosen call.  The thread that
// attaches must do all the stepping.
#include <sys/types.h>

#include <string>

// Attaches to the child and stops it where it is; false with the reason when this
// machine does not allow tracing.
bool StopForStepping(pid_t pid, std::string& why);

// Lets the stopped child run until it is about to enter its next system call, and holds it
// there.  Returns that call's number, or -1 (with why) when stepping failed or the child
// ended.  A call to exit_group is the child's normal end.
long StepToNextSystemCall(pid_t pid, std::string& why);

// Lets the child go on untraced (held or not).
void StopStepping(pid_t pid);

// A readable name of a system call number ("openat", "fsync"...), or its number.
std::string SystemCallName(long number);
