// A small program on the console for the terminal tests, its behaviour chosen by its
// arguments: console_demo MODE [break-on|break-off] [number]
//   wait       draws a screen, waits for one key, ends with status 0
//   echo-keys  shows the codes of the keys it reads on row 2; "q" ends it
//   draw-loop  draws without end (a break ends it at the next PutText)
//   pause      pauses for number milliseconds (default 3000), then waits for a key
//   tone       sounds a tone of number hertz (default 440) for 100 ms, then waits for a key
//   report     ends through the run-time error report for error 5
//   crash      waits for a key, then raises signal number (default SIGSEGV)
//   overflow   waits for a key, then overflows its stack
//   return     draws and returns from main without ending through the console
// Row 1 always says "demo MODE ready" once the screen is drawn; row 24 starts with two
// box characters; the cursor is hidden.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "check_io.h"
#include "console.h"
#include "process/process_signals.h"
#include "terminal/terminal_device.h"

namespace {

// The report's location, as configure's save prints it.
constexpr IoSite DemoSite = {0x0001, 0x0310, "save", "demo.cfg"};

ShortString Number(long value) {
  char text[24];
  std::snprintf(text, sizeof text, "%ld", value);
  return ShortString(text);
}

void DrawScreen(const char* mode) {
  SetBackground(1);
  SetForeground(15);
  ClearScreen();
  PutText("demo ");
  PutText(mode);
  PutText(" ready");
  SetForeground(14);
  PlaceCursor(1, 25);
  PutText("bottom row");
  PlaceCursor(71, 12);
  PutText("right edge");
  PlaceCursor(1, 24);
  PutText("\xC4\xC4 box");  // code page 437's horizontal line
  SetForeground(7);
  PlaceCursor(1, 2);
  SetCursorShape(0x20, 0);  // hidden: every way out must show it again
}

[[noreturn]] void EchoKeys() {
  ShortString codes;
  for (;;) {
    const KeyCode key = WaitKey();
    if (codes.length > 70) codes = ShortString();
    const ShortString number = Number(key);
    for (int i = 0; i < number.length; ++i) codes.Append(number[i]);
    codes.Append(' ');
    PlaceCursor(1, 2);
    PutText(codes);
    if (key == 'q') EndProgram(0);
  }
}

[[noreturn]] void DrawLoop() {
  Pause(1);  // the screen shows "ready" before the loop starts
  for (long count = 0;; ++count) {
    PlaceCursor(1, 3);
    PutText(Number(count));
  }
}

// Deep enough to run off any stack; the frames cannot be folded away.
[[gnu::noinline]] long Overflow(long depth) {
  volatile char frame[4096];
  frame[0] = static_cast<char>(depth);
  if (depth == 0) return frame[0];
  return Overflow(depth + 1) + frame[0];
}

}  // namespace

int main(int argc, char** argv) {
  const char* mode = argc > 1 ? argv[1] : "wait";
  SetUpProcessSignals();  // as the programs do, first
  OpenConsole(OpenTerminalDevice("console_demo"));
  long number = -1;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "break-off") == 0)
      SetBreakChecking(false);
    else if (std::strcmp(argv[i], "break-on") == 0)
      SetBreakChecking(true);
    else
      number = std::strtol(argv[i], nullptr, 10);
  }
  DrawScreen(mode);
  if (std::strcmp(mode, "echo-keys") == 0) EchoKeys();
  if (std::strcmp(mode, "draw-loop") == 0) DrawLoop();
  if (std::strcmp(mode, "report") == 0) CheckIo(5, DemoSite);
  // Only once told: a crash gives the screen back cleared, and a test must have seen it drawn.
  if (std::strcmp(mode, "crash") == 0) {
    WaitKey();
    std::raise(number > 0 ? static_cast<int>(number) : SIGSEGV);
  }
  if (std::strcmp(mode, "overflow") == 0) {
    WaitKey();
    return static_cast<int>(Overflow(1));
  }
  if (std::strcmp(mode, "return") == 0) return 0;
  if (std::strcmp(mode, "tone") == 0) {
    Tone(number >= 0 ? static_cast<int>(number) : 440);
    Pause(100);
    Silence();
  }
  if (std::strcmp(mode, "pause") == 0) {
    Pause(number >= 0 ? static_cast<int>(number) : 3000);
    PlaceCursor(1, 3);
    PutText("paused");
  }
  if (WaitKey() == 0) WaitKey();
  EndProgram(0);
}
