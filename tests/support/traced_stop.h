#pragma once
// A program of this build run under strace and stopped (an injected SIGSTOP) right after
// a chosen system call, so that a test can change what is on disk between two of its
// steps: a race window that every run then hits.  The test waits for the stop, never for
// a time.
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

// Empty when strace can trace a program of this build here; otherwise why not.
std::string WhyStraceUnavailable();

struct TracedStop {
  std::string folder;  // the run's own: strace's record, the program's output
  pid_t strace = -1;
  pid_t program = -1;

  TracedStop();
  ~TracedStop();  // whatever still runs is killed and waited for; the folder removed
  TracedStop(const TracedStop&) = delete;
  TracedStop& operator=(const TracedStop&) = delete;

  // Starts the command (a program of this build and its arguments) in directory under
  // strace -f with the options given ("-e", "inject=read:signal=SIGSTOP:when=1", ...).
  bool Start(const std::vector<std::string>& options, const std::vector<std::string>& command,
             const std::string& directory);
  // Bounded: true once the program has stopped where the injection said.
  bool WaitUntilStopped();
  void Continue();
  // How the program ended: its exit status, or 128 plus the signal that ended it; -1 when
  // it did not end (it is then killed).
  int WaitForEnd();
  std::string Record() const;  // strace's lines
  std::string Out() const;
  std::string Err() const;
};

// How many calls of the options' set strace records for the command before the first
// line for which found is true (or -1): for an injection's when=, so that a stop comes
// between two chosen calls however many came before.
int CallsBefore(const std::vector<std::string>& options, const std::vector<std::string>& command,
                const std::string& directory, const std::function<bool(const std::string&)>& found);
