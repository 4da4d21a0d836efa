// Esc to the save question on a real terminal line: configure with its Esc wait (250 ms, and
// ESCDELAY=25), configure on a terminal that answers the keyboard protocol (Esc comes as
// CSI 27 u and needs no wait), and the ncurses program bench/curses_form with the same
// waits.  Each started many times, turn about; the time from the key's write to the last
// byte of the question.  Prints the medians.
//
//   esc_bench [starts]     (21 unless given)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "pty_run.h"

namespace {

struct Way {
  const char* name;
  const char* program;
  const char* escDelay;  // nullptr: the program's own
  bool keyboardProtocol;
  const char* key;
  std::vector<double> milliseconds;
  int failures = 0;
};

void Once(Way& way, const std::string& directory) {
  PtyProgram run;
  run.answersKeyboardProtocol = way.keyboardProtocol;
  std::vector<std::pair<std::string, std::string>> more;
  if (way.escDelay != nullptr) more.push_back({"ESCDELAY", way.escDelay});
  if (!StartOnPty(run, {way.program}, "xterm-256color", "C.UTF-8", directory.c_str(), more)) {
    ++way.failures;
    return;
  }
  ReadFrame(run, 60);  // the form, and the answers to its questions taken
  const auto typed = std::chrono::steady_clock::now();
  Type(run, way.key);
  const std::string question = ReadFrame(run, 30, 3000);
  const bool asked = question.find("Save & Exit") != std::string::npos;
  const double ms = std::chrono::duration<double, std::milli>(run.lastOutput - typed).count();
  Type(run, "n");
  std::string rest;
  const PtyEnd end = WaitForEnd(run, rest);
  if (!asked || !end.exited) {
    ++way.failures;
    return;
  }
  way.milliseconds.push_back(ms);
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 21;
  char pattern[] = "/tmp/varnholt-esc-XXXXXX";
  if (count < 1 || mkdtemp(pattern) == nullptr) return 2;
  const std::string directory = pattern;
  const std::string file = directory + "/tarnwick.cfg";
  static const char lines[] = "System Operator\r\nFerrandel\r\nC:\\Ra\\Dorinfo1.Def\r\n";
  const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || write(fd, lines, sizeof lines - 1) != static_cast<ssize_t>(sizeof lines - 1)) return 1;
  close(fd);
  Way ways[] = {
      {"configure, Esc wait 250 ms", CONFIGURE_PROGRAM, nullptr, false, "\x1b", {}},
      {"configure, ESCDELAY=25", CONFIGURE_PROGRAM, "25", false, "\x1b", {}},
      {"configure, keyboard protocol (CSI 27 u)", CONFIGURE_PROGRAM, nullptr, true, "\x1b[27u", {}},
      {"ncurses form, ESCDELAY 250", CURSES_FORM_PROGRAM, nullptr, false, "\x1b", {}},
      {"ncurses form, ESCDELAY=25", CURSES_FORM_PROGRAM, "25", false, "\x1b", {}},
  };
  for (int i = 0; i < count; ++i)
    for (Way& way : ways) Once(way, directory);
  unlink(file.c_str());
  rmdir(directory.c_str());
  std::printf("Esc to the save question on a pseudo-terminal (xterm-256color, C.UTF-8), %d runs each, medians:\n",
              count);
  bool whole = true;
  for (const Way& way : ways) {
    std::printf("  %-44s %8.2f ms", way.name, Median(way.milliseconds));
    if (way.failures > 0) std::printf("   (%d runs went wrong)", way.failures);
    std::printf("\n");
    whole = whole && way.failures == 0;
  }
  return whole ? 0 : 1;
}
