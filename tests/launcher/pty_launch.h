#pragma once
// Starts a program on a pseudo-terminal of its own, for the tests and the benchmarks
// alike (it needs neither GoogleTest nor libvterm).  The program starts clean: default
// signal actions, nothing blocked, no core files, a session of its own; and it is killed
// by the kernel should the process that started it die first (a crash, a time-out kill),
// so that no program outlives its test or benchmark.
#include <sys/types.h>
#include <termios.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

struct PtyLaunch {
  std::vector<std::string> command;  // the program (found through PATH) and its arguments
  // The environment: the caller's own whole (inherit), or only its PATH and HOME; then
  // these changes in order (a value of nullptr removes the variable).
  bool inheritEnvironment = false;
  std::vector<std::pair<std::string, const char*>> environment;
  std::string directory;  // empty: the caller's own
  // The terminal's size; 0x0 is a terminal that reports none.
  int columns = 80;
  int rows = 25;
  // False: the program runs with no controlling terminal, standard input from /dev/null.
  bool controllingTerminal = true;
  // True: standard output and error go to pipes of their own; false: to the terminal.
  bool separateOutput = false;
  // Runs in the child just before exec; only async-signal-safe calls belong here.
  std::function<void()> beforeExec;
  // Bytes in the terminal's input before the program starts, as if typed ahead.
  std::string typedAhead;
};

// What a launch hands over; every descriptor is the caller's to close.
struct PtyChild {
  pid_t pid = -1;
  int master = -1;  // non-blocking, close-on-exec
  int slave = -1;   // the terminal's program side, still open here (close it to see EIO at the end)
  int stdoutPipe = -1;  // with separateOutput, non-blocking
  int stderrPipe = -1;
  termios modeBefore{};  // the terminal's mode as the program finds it
};

// False, with why, when the program could not be started (nothing is left open then).
// A program that cannot be executed ends with status 127, saying why on its standard error.
bool LaunchOnPty(const PtyLaunch& launch, PtyChild& child, std::string& why);
