#pragma once
// Waiting for a child's end without looking again and again: the wait wakes when the
// child ends (a pidfd polled), bounded so that a hung child never holds up the suite.
#include <sys/types.h>

#include <chrono>

// The child's wait status once it has ended within the bound, and reaped; false when it
// is still running at the bound (it is left running, for the caller to end).
bool WaitForChildExit(pid_t child, std::chrono::milliseconds bound, int& status);
