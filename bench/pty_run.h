#pragma once
// Runs a program on a pseudo-terminal of its own (its controlling terminal, and its
// standard input, output and error; started through the tests' launcher, so it dies with
// the benchmark), types keys into it and records every byte it sends, frame by frame.
// For the benchmarks that compare programs on a real terminal line: what they send, how
// soon, and how much memory they take.
#include <sys/types.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

struct PtyProgram {
  pid_t pid = -1;
  int master = -1;
  std::chrono::steady_clock::time_point started;
  std::string output;  // everything the program has sent so far
  std::chrono::steady_clock::time_point lastOutput;  // when its last byte so far came
  bool ended = false;  // the terminal's other side was closed (the program is gone)
  // As a terminal does: DA1 answered (every terminal answers it), and CSI ? u where set.
  bool answersKeyboardProtocol = false;
  size_t scanned = 0;  // output looked through for questions so far
};

struct PtyEnd {
  bool exited = false;  // false: killed by a signal, or still running when the wait ran out
  int status = -1;
  long maxResidentKilobytes = 0;
  double seconds = 0;   // from the start to the end
};

// Starts the program (argv[0] is its path) in an 80x25 terminal in `directory`, with TERM
// and the locale (LANG, LC_ALL) set.  False when it could not be started.
bool StartOnPty(PtyProgram& program, const std::vector<std::string>& argv, const char* term, const char* locale,
                const char* directory, const std::vector<std::pair<std::string, std::string>>& more = {});
// Bytes as if typed on the keyboard.
void Type(PtyProgram& program, const std::string& keys);
// What the program sends next: waits (at most timeoutMs) for a first byte, then takes
// bytes until none has come for quietMs.  Empty when nothing came.
std::string ReadFrame(PtyProgram& program, int quietMs = 60, int timeoutMs = 3000);
// Takes the rest of the output until the program ends, and reaps it (killing it after
// timeoutMs).  `rest` gets the bytes taken here.
PtyEnd WaitForEnd(PtyProgram& program, std::string& rest, int timeoutMs = 5000);

// The median of the runs' figures (0 when there are none).
inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}
