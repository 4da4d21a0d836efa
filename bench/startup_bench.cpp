// Start-up on a real terminal line: configure, with tarnwick.cfg in its directory, and the
// ncurses program bench/curses_form drawing the same form, each started on a pseudo-terminal
// many times, turn about.  For each start: the time until the form is settled (the last byte
// of its first screen, after which the program waits for a key) and the peak resident memory
// (wait4's rusage, once Esc and N have ended the program).  Prints the medians, their ratios
// and the goals, then configure once more writing the defaults first (no tarnwick.cfg).
// Status 1 when a goal is missed or a run goes wrong.
//
//   startup_bench [starts] [locale]     (51 starts, C.UTF-8 unless given)
//
// A forked child starts out with its parent's pages, and they count for the child's peak
// too, so this program must hold less than what it measures: it is built fully static and
// keeps to the C library's files (no streams, no std::filesystem).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "pty_run.h"

namespace {

constexpr const char* Term = "xterm-256color";
const char* Locale = "C.UTF-8";
constexpr int QuietMs = 30;  // the form is sent in one go; this long without a byte, it is settled
constexpr double TimeGoal = 0.75;
constexpr double MemoryGoal = 0.80;

struct Starts {
  std::vector<double> milliseconds;
  std::vector<double> kilobytes;
  std::vector<double> bytes;
  int failures = 0;
};

std::string Configuration(const std::string& directory) { return directory + "/tarnwick.cfg"; }

bool WriteConfiguration(const std::string& directory) {
  static const char lines[] = "System Operator\r\nFerrandel\r\nC:\\Ra\\Dorinfo1.Def\r\n";
  const int fd = open(Configuration(directory).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const bool written = fd >= 0 && write(fd, lines, sizeof lines - 1) == static_cast<ssize_t>(sizeof lines - 1);
  return close(fd) == 0 && written;
}

// One start: the form, then Esc, the question, N and the end.
void StartOnce(const char* program, const std::string& directory, Starts& starts) {
  PtyProgram run;
  if (!StartOnPty(run, {program}, Term, Locale, directory.c_str())) {
    ++starts.failures;
    return;
  }
  const std::string form = ReadFrame(run, QuietMs);
  const double milliseconds = std::chrono::duration<double, std::milli>(run.lastOutput - run.started).count();
  Type(run, "\x1b");
  ReadFrame(run, QuietMs);
  Type(run, "n");
  std::string rest;
  const PtyEnd end = WaitForEnd(run, rest);
  if (form.empty() || !end.exited || end.status != 0) {
    ++starts.failures;
    return;
  }
  starts.milliseconds.push_back(milliseconds);
  starts.kilobytes.push_back(static_cast<double>(end.maxResidentKilobytes));
  starts.bytes.push_back(static_cast<double>(form.size()));
}

void PrintRow(const char* name, const Starts& starts) {
  std::printf("  %-40s %7.2f ms %7.0f KiB %6.0f B", name, Median(starts.milliseconds), Median(starts.kilobytes),
              Median(starts.bytes));
  if (starts.failures > 0) std::printf("   (%d starts went wrong)", starts.failures);
  std::printf("\n");
}

// The peak of this program's own pages (VmHWM), which a start forked from it begins with at
// most; its rusage would also count the pages of the shell that started it.
long OwnPeakKilobytes() {
  char status[4096];
  const int fd = open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  const ssize_t got = fd >= 0 ? read(fd, status, sizeof status - 1) : -1;
  if (fd >= 0) close(fd);
  if (got <= 0) return -1;
  status[got] = '\0';
  const char* line = std::strstr(status, "VmHWM:");
  return line != nullptr ? std::atol(line + 6) : -1;
}

bool Goal(const char* what, double ratio, double goal) {
  const bool met = ratio > 0 && ratio <= goal;  // 0: no start of one of them went right
  std::printf("  goal: %s <= %.2fx ncurses: %.2fx, %s\n", what, goal, ratio, met ? "met" : "NOT MET");
  return met;
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 51;
  if (argc > 2) Locale = argv[2];
  if (count < 1) {
    std::fprintf(stderr, "usage: startup_bench [starts]\n");
    return 2;
  }
  char pattern[] = "/tmp/varnholt-startup-XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::string root = pattern;
  const std::string present = root + "/present", fresh = root + "/fresh", curses = root + "/curses";
  for (const std::string& folder : {present, fresh, curses}) mkdir(folder.c_str(), 0755);
  if (!WriteConfiguration(present)) {
    std::perror("tarnwick.cfg");
    return 1;
  }

  Starts ours, theirs, defaults;
  for (int i = 0; i < count; ++i) {
    StartOnce(CONFIGURE_PROGRAM, present, ours);
    StartOnce(CURSES_FORM_PROGRAM, curses, theirs);
  }
  for (int i = 0; i < count; ++i) {
    unlink(Configuration(fresh).c_str());
    StartOnce(CONFIGURE_PROGRAM, fresh, defaults);
  }
  for (const std::string& folder : {present, fresh}) unlink(Configuration(folder).c_str());
  for (const std::string& folder : {present, fresh, curses, root}) rmdir(folder.c_str());

  std::printf("Start-up on a pseudo-terminal (TERM=%s, %s), %d starts each, turn about; medians:\n", Term, Locale,
              count);
  std::printf("  %-40s %10s %11s %8s\n", "", "settled", "peak RSS", "form");
  PrintRow("configure, tarnwick.cfg present", ours);
  PrintRow("ncurses form (bench/curses_form)", theirs);
  const double timeRatio = Median(ours.milliseconds) / Median(theirs.milliseconds);
  const double memoryRatio = Median(ours.kilobytes) / Median(theirs.kilobytes);
  bool met = Goal("start to settled form", timeRatio, TimeGoal);
  met = Goal("peak RSS", memoryRatio, MemoryGoal) && met;
  PrintRow("configure, writing the defaults first", defaults);
  const double own = static_cast<double>(OwnPeakKilobytes());
  std::printf("  (this benchmark's own peak: %.0f KiB; no start above is measured below what it held)\n", own);
  const bool below = own > 0 && own < Median(ours.kilobytes) && own < Median(theirs.kilobytes);
  if (!below) std::printf("  the peaks above may be this benchmark's own: it held as much as a start\n");
  const bool whole = below && ours.failures == 0 && theirs.failures == 0 && defaults.failures == 0;
  return met && whole ? 0 : 1;
}
