/*
 * Turns a string of bytes into console calls and reports the first rendering rule that breaks.
 * CheckRendering attaches a rig for the chosen terminal, decodes one operation after another
 * through Input, and lets the rig check each flush and keep the first problem. The same bytes give
 * the same operations and the same scribbles, so a failure can be replayed.
 */
#include "renderer_check.h"

#include <random>

#include "console.h"
#include "terminal/terminal_profile.h"
#include "vterm_device.h"

namespace {

struct TerminalCase {
  const char* term;
  bool utf8Locale;
};
// The order and the number of entries are part of the input format: byte 13 picks entry 13 % 11 =
// 2, so adding or moving one changes what stored inputs mean.
constexpr TerminalCase Terminals[] = {
    {"xterm-256color", true}, {"screen", true}, {"screen-256color", false}, {"linux", true},
    {"linux", false},         {"xterm", false}, {"vt100", false},           {"ansi", false},
    {"syncterm", false},      {"tmux-256color", true}, {"cons25", false},
};
constexpr int TerminalCount = sizeof Terminals / sizeof Terminals[0];

// The bytes still to read; past the end every byte reads as 0.
struct Input {
  const uint8_t* data;
  size_t size;
  size_t next = 0;
  bool AtEnd() const { return next >= size; }
  uint8_t Byte() { return next < size ? data[next++] : 0; }
};

ShortString TextOf(Input& in) {
  ShortString text;
  // The first byte is the length; the text is shorter when the input ends before it is reached.
  for (int n = in.Byte(); n > 0 && !in.AtEnd(); --n) text.Append(in.Byte());
  return text;
}

void Scribble(VtermRig& rig, uint8_t seed) {
  if (seed == 0) return;
  // Seeded from the input alone, so that a replay leaves the same marks.
  std::mt19937 random(seed);
  ScribbleOnVterm(rig, random);
}

}  // namespace

std::string CheckRendering(const uint8_t* data, size_t size) {
  if (size < 2) return {};
  Input in{data, size};
  const TerminalCase& terminal = Terminals[in.Byte() % TerminalCount];
  // For example, 0x07 gives the large terminal, a clear at the start and seed 1.
  const uint8_t setup = in.Byte();
  const bool large = setup & 1;
  VtermRig rig;
  AttachVtermRig(rig, ProfileForTerminal(terminal.term, terminal.utf8Locale), large ? 30 : 25, large ? 100 : 80);
  Scribble(rig, static_cast<uint8_t>(setup >> 2));
  if (setup & 2) ClearScreen();

  rig.checkEveryFlush = true;
  // Every flush is checked as it happens: the one each operation 9 and 10 asks for, the
  // one before each bell, and the last one.
  size_t operation = 0;
  while (rig.firstProblem.empty() && !in.AtEnd()) {
    // Noted before the operation's own byte is read, so that a report points at its start.
    operation = in.next;
    switch (in.Byte() % 12) {
      case 0: ClearScreen(); break;
      case 1: {
        // Read in a statement of its own, because C++ does not fix the order in which two
        // arguments are evaluated.
        const uint8_t column = in.Byte();
        PlaceCursor(column, in.Byte());
        break;
      }
      case 2: SetForeground(in.Byte()); break;
      case 3: SetBackground(in.Byte()); break;
      case 4: PutText(TextOf(in)); break;
      case 5: PutLine(TextOf(in)); break;
      case 6: {
        ShortString run;
        const int n = in.Byte();
        const uint8_t c = in.Byte();
        while (run.length < n) run.Append(c);
        PutText(run);
        break;
      }
      case 7: {
        // Read first for the same reason as the column above.
        const uint8_t start = in.Byte();
        SetCursorShape(start, in.Byte());
        break;
      }
      case 8: RedrawScreen(); break;
      case 9: WaitKey(); break;
      case 10:
        Scribble(rig, in.Byte());
        ForgetTerminalView(rig.view);
        FlushToVterm(TheScreenCopy());
        break;
      case 11: Tone(in.Byte() * 16); break;
    }
  }
  if (rig.firstProblem.empty()) {
    // Marks a problem in the final flush, which is then reported as "at the end".
    operation = size;
    FlushToVterm(TheScreenCopy());
  }
  std::string problem = rig.firstProblem;
  // Reached whether or not a rule broke, so the rig is detached before it goes out of scope.
  DetachVtermRig();
  if (!problem.empty())
    problem = std::string(terminal.term) + (terminal.utf8Locale ? " UTF-8" : "") + ", " +
              (operation < size ? "in the operation at byte " + std::to_string(operation) : "at the end") + ": " +
              problem;
  return problem;
}
