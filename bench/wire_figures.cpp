/*
 * Plays one scripted session against configure and the ncurses form on four terminal types and
 * compares the bytes each sends. For each type KeysOf looks up the terminal's own keys, and Run
 * then types the Steps one by one, charging the output that follows a key to that step.
 * PrintWireFigures finishes all the sessions before it prints, first the tables and then the
 * goals. Its result is true only if every goal is met, and a terminal that could not be measured
 * counts as a miss.
 */
#include "wire_figures.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "pty_run.h"
#include "terminal/terminal_profile.h"

namespace {

// The session: the form at start, the highlight moved, an edit of field 2, the question
// and its answer.  Keys that differ by terminal (Down, Backspace) are the terminal's own,
// as its description gives them, since the ncurses program reads only those.
enum class Key { None, Down, Enter, X, Y, Backspace, Escape, Answer };
struct Step {
  const char* name;
  Key key;
};
// The order matters: the step constants below index this table, and the last entry has to be the
// key that ends the program, because Run waits for the end after it.
constexpr Step Steps[] = {
    {"first frame (the form)", Key::None},
    {"highlight moved one row (Down)", Key::Down},
    {"Enter: the editor's cursor shown", Key::Enter},
    {"a typed character", Key::X},
    {"the next typed character", Key::Y},
    {"Backspace", Key::Backspace},
    {"Enter: the edit ends", Key::Enter},
    {"Esc: the save question", Key::Escape},
    {"the answer y: the last clear and the end", Key::Answer},
};
constexpr int StepCount = sizeof Steps / sizeof Steps[0];
constexpr int FormStep = 0, HighlightStep = 1, TypedStep = 3, NextTypedStep = 4, BackspaceStep = 5;

struct Session {
  bool ran = false;
  long long bytes[StepCount] = {};
  long long whole = 0;
};

struct TerminalKeys {
  std::string down, backspace;
};

// The keys the terminal sends, from its description.
bool KeysOf(const char* term, TerminalKeys& keys) {
  int error = 0;
  // Given an error pointer, setupterm returns for an unknown terminal instead of printing a
  // message and ending this program.
  if (setupterm(const_cast<char*>(term), STDOUT_FILENO, &error) != OK) return false;
  const char* down = tigetstr(const_cast<char*>("kcud1"));
  const char* backspace = tigetstr(const_cast<char*>("kbs"));
  // tigetstr gives null for a capability the terminal lacks and -1 for a name that is not a string
  // capability.
  const bool found = down && down != reinterpret_cast<char*>(-1) && backspace && backspace != reinterpret_cast<char*>(-1);
  // Copied into strings at this point because del_curterm frees the memory the two pointers lead
  // into.
  if (found) keys = {down, backspace};
  del_curterm(cur_term);
  return found;
}

std::string Bytes(Key key, const TerminalKeys& keys) {
  switch (key) {
    // Nothing is typed for this step, so it measures what the program sends unasked at its start.
    case Key::None: return "";
    case Key::Down: return keys.down;
    case Key::Enter: return "\r";
    case Key::X: return "x";
    case Key::Y: return "y";
    case Key::Backspace: return keys.backspace;
    case Key::Escape: return "\x1b";
    case Key::Answer: return "y";
  }
  return "";
}

// One whole session of the program in a scratch folder; each step's bytes are what the
// program sends after the key until it falls quiet (the last one: until it has ended).
Session Run(const std::string& program, const char* term, const TerminalKeys& keys) {
  Session s;
  char folder[] = "/tmp/varnholt-bench-XXXXXX";
  if (!mkdtemp(folder)) return s;
  PtyProgram run;
  if (StartOnPty(run, {program}, term, "C.UTF-8", folder)) {
    for (int i = 0; i + 1 < StepCount; ++i) {
      Type(run, Bytes(Steps[i].key, keys));
      // ReadFrame allows three seconds for the first byte, which leaves room for the 250 ms the
      // ncurses form may wait after a lone Esc.
      s.bytes[i] = static_cast<long long>(ReadFrame(run).size());
    }
    Type(run, Bytes(Steps[StepCount - 1].key, keys));
    std::string rest;
    const PtyEnd end = WaitForEnd(run, rest);
    s.bytes[StepCount - 1] = static_cast<long long>(rest.size());
    // Each read goes into one step's bytes as well as into run.output, so this equals the sum of
    // the steps.
    s.whole = static_cast<long long>(run.output.size());
    s.ran = end.exited && end.status == 0;
  }
  std::error_code ignored;
  // The overload with an error code does not throw, so a folder that cannot be removed does not
  // stop the benchmark.
  std::filesystem::remove_all(folder, ignored);
  return s;
}

double Ratio(long long ours, long long theirs) {
  // 0 stands for no ratio when the ncurses side sent nothing.
  return theirs ? static_cast<double>(ours) / static_cast<double>(theirs) : 0;
}

bool Goal(const char* term, const char* what, bool met) {
  std::printf("  %-16s %-52s %s\n", term, what, met ? "met" : "NOT MET");
  return met;
}

}  // namespace

bool PrintWireFigures() {
  constexpr const char* Terms[] = {"xterm-256color", "tmux-256color", "linux", "screen"};
  constexpr int TermCount = sizeof Terms / sizeof Terms[0];
  Session ours[TermCount], theirs[TermCount];
  bool known[TermCount] = {};
  for (int t = 0; t < TermCount; ++t) {
    TerminalKeys keys;
    known[t] = KeysOf(Terms[t], keys);
    if (!known[t]) continue;
    ours[t] = Run(CONFIGURE_PROGRAM, Terms[t], keys);
    theirs[t] = Run(CURSES_FORM_PROGRAM, Terms[t], keys);
  }

  std::printf("Bytes sent on a pseudo-terminal, UTF-8 locale: configure against the same form in ncurses\n");
  for (int t = 0; t < TermCount; ++t) {
    const bool erases = ProfileForTerminal(Terms[t], true).kind.eraseInBackground;
    const std::string title = std::string("TERM=") + Terms[t] + (erases ? "" : " (does not erase in colour)");
    std::printf("%-51s configure  ncurses  ratio\n", title.c_str());
    if (!known[t] || !ours[t].ran || !theirs[t].ran) {
      std::printf("  not measured: %s\n", !known[t] ? "no terminal description" : "a program did not run to its end");
      continue;
    }
    for (int i = 0; i < StepCount; ++i)
      std::printf("  %-45s %9lld %8lld  %5.2f\n", Steps[i].name, ours[t].bytes[i], theirs[t].bytes[i],
                  Ratio(ours[t].bytes[i], theirs[t].bytes[i]));
    std::printf("  %-45s %9lld %8lld  %5.2f\n", "whole session", ours[t].whole, theirs[t].whole,
                Ratio(ours[t].whole, theirs[t].whole));
  }

  std::printf("Goals\n");
  bool met = true;
  for (int t = 0; t < TermCount; ++t) {
    if (!known[t] || !ours[t].ran || !theirs[t].ran) {
      // Goal stands to the left of && here and below, so its line is printed even after an earlier
      // miss.
      met = Goal(Terms[t], "measured", false) && met;
      continue;
    }
    const Session& o = ours[t];
    const Session& n = theirs[t];
    const bool erases = ProfileForTerminal(Terms[t], true).kind.eraseInBackground;
    // Multiplied out to stay in whole numbers: against 1000 bytes from ncurses, 900 passes (9000
    // <= 9000) and 901 does not (9010).
    met = Goal(Terms[t], "first frame <= 0.9 x ncurses", o.bytes[FormStep] * 10 <= n.bytes[FormStep] * 9) && met;
    // The looser limit is written as 3/2: against 100 bytes from ncurses, 150 passes (300 <= 300)
    // and 151 does not.
    if (erases)
      met = Goal(Terms[t], "highlight move <= 1.0 x ncurses", o.bytes[HighlightStep] <= n.bytes[HighlightStep]) && met;
    else
      met = Goal(Terms[t], "highlight move <= 1.5 x ncurses (no erase in colour)",
                 o.bytes[HighlightStep] * 2 <= n.bytes[HighlightStep] * 3) &&
            met;
    // Both means the two typed letters, x and y; the ncurses program's bytes are not looked at.
    met = Goal(Terms[t], "a typed character 1 byte (both)", o.bytes[TypedStep] == 1 && o.bytes[NextTypedStep] == 1) && met;
    met = Goal(Terms[t], "Backspace <= 3 bytes", o.bytes[BackspaceStep] <= 3) && met;
    met = Goal(Terms[t], "whole session <= 0.8 x ncurses", o.whole * 10 <= n.whole * 8) && met;
  }
  std::printf("\n");
  std::fflush(stdout);
  return met;
}
