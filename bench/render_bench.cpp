// The figures first: the bytes configure sends on a real terminal line against the
// ncurses program (wire_figures.cpp), then heap use of the console routines; then the
// Google Benchmark runs (renderer throughput here, the key decoder's beside).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <stdexcept>

#include "config_file.h"
#include "configure_form.h"
#include "console.h"
#include "console_device.h"
#include "field_editor.h"
#include "heap_counter.h"
#include "render/renderer.h"
#include "terminal/terminal_profile.h"
#include "wire_figures.h"

namespace {

// ---- The console through the renderer into a byte counter ----

TerminalProfile Profile;
// What the counted terminal is taken to show. It is carried from one CountFlush to the next, so a
// measurement has to begin by resetting it or bringing it up to date.
TerminalView View;
OutputBuffer Output;
long long BytesSent = 0;
int ScriptedKeys[64];
int KeyCount = 0, KeyNext = 0;

void CountFlush(const ScreenCopy& screen) {
  Output.length = 0;
  RenderFrame(screen, View, Profile, Output);
  BytesSent += Output.length;
}
// Counts the pending frame before handing out a key. An exhausted script throws, as no further
// input can come.
int ScriptedKey(const ScreenCopy& screen) {
  CountFlush(screen);
  if (KeyNext == KeyCount) throw std::runtime_error("no key left");
  return ScriptedKeys[KeyNext++];
}
bool NoBreak() { return false; }
void NoTypeAhead() {}
void NoBreakChecking(bool) {}
void CountTone(const ScreenCopy& screen, int hertz) {
  CountFlush(screen);
  // The frame's bytes are already counted and must not be added again with the tone's.
  Output.length = 0;
  RenderTone(hertz, Profile, Output);
  BytesSent += Output.length;
}
void FlushPause(const ScreenCopy& screen, int) { CountFlush(screen); }
[[noreturn]] void NoEnd(const ScreenCopy&, int, const char*, const char*) { throw std::runtime_error("ended"); }
const ConsoleDevice CountingDevice = {
    .flush = CountFlush,
    .readKey = ScriptedKey,
    .takeBreak = NoBreak,
    .discardTypeAhead = NoTypeAhead,
    .setBreakChecking = NoBreakChecking,
    .tone = CountTone,
    .pause = FlushPause,
    .end = NoEnd,
};

// Replaces the script and drops keys left over from the last one. The list must fit ScriptedKeys,
// 64 codes at most.
void Keys(std::initializer_list<int> keys) {
  KeyCount = KeyNext = 0;
  for (int k : keys) ScriptedKeys[KeyCount++] = k;
}

// The callers here ignore the result: they use the call to bring View level with the newly drawn
// form, so that the first drawing stays out of what they measure.
long long Flushed() {
  const long long before = BytesSent;
  CountFlush(TheScreenCopy());
  return BytesSent - before;
}

FieldValues Values;

void StartForm(const char* term) {
  Profile = ProfileForTerminal(term, true);
  ResetTerminalView(View);
  ResetConsoleState();
  UseConsoleDevice(&CountingDevice);
  Values = {"System Operator", "Ferrandel", "C:\\Ra\\Dorinfo1.Def"};
  DrawConfigurationForm(Values);
}

// Heap allocations made by the drawing and key routines once the program is running.
long long RoutineAllocations() {
  StartForm("xterm-256color");
  Flushed();
  const long long before = HeapAllocations();
  for (int i = 0; i < 100; ++i) {
    // Moves the start over columns and rows together: i = 79 gives column 80, row 5, and i = 99
    // gives column 20, row 25.
    PlaceCursor(static_cast<uint8_t>(1 + i % 80), static_cast<uint8_t>(1 + i % 25));
    PutText("Heap check: no allocation here \xc4\xc4\xc4");
    Keys({'a', 0, 72});
    WaitKey();
    WaitKey();
    WaitKey();
  }
  return HeapAllocations() - before;
}

// Heap allocations of an edit: Enter on field 2, two letters, Backspace, Enter.
long long EditAllocations() {
  StartForm("xterm-256color");
  Flushed();
  ShowCursor();
  const FieldSpec& field = FieldTable[1];
  // Just behind the text: Ferrandel has 9 characters, so the column is ValueColumn + 9.
  PlaceCursor(static_cast<uint8_t>(ValueColumn + Values[1].length), field.row);
  Keys({'x', 'y', 8, 13});
  // Read only after the drawing and the loading of the keys, so the difference covers just
  // EditField and storing its result.
  const long long before = HeapAllocations();
  Values[1] = EditField(Values[1], ' ', field.maxLength, HighlightForeground, HighlightBackground, field.mode,
                        field.allowed);
  return HeapAllocations() - before;
}

void PrintHeapFigures() {
  const long long routines = RoutineAllocations();
  const long long edit = EditAllocations();
  std::printf("Heap allocations after start-up\n");
  std::printf("  %-45s %8lld\n", "PutText, PlaceCursor, WaitKey (100 rounds)", routines);
  std::printf("  %-45s %8lld\n", "EditField (two letters, Backspace, Enter)", edit);
  std::printf("  %-58s %s\n\n", "no heap allocations in the console routines", routines == 0 && edit == 0 ? "met" : "NOT MET");
  std::fflush(stdout);
}

// ---- Renderer throughput ----

// Two full screens of text in changing colours, drawn in turn: every cell changes.
void FillScreen(int seed) {
  ResetConsoleState();
  ClearScreen();
  for (int row = 1; row <= 25; ++row) {
    PlaceCursor(1, static_cast<uint8_t>(row));
    ShortString text;
    // Row 25 stops one short and leaves the screen's last cell unwritten, the only cell with no
    // position after it.
    for (int column = 0; column < (row == 25 ? 79 : 80); ++column) {
      // The run collected so far has to be put out before the colours change, or it would appear
      // in the next run's colours. A run holds at most 9 characters.
      if (column % 9 == 0) {
        PutText(text);
        text = ShortString{};
        SetForeground(static_cast<uint8_t>((row + column + seed) % 16));
        SetBackground(static_cast<uint8_t>((row + seed) % 8));
      }
      // Codes stay within 32 to 231. The seeds in use, 1 and 6, put the two screens 5 apart modulo
      // 200, so no written cell keeps its character: row 1, column 0 gets 40 on one and 45 on the
      // other.
      text.Append(static_cast<uint8_t>(32 + (row * 7 + column * 3 + seed) % 200));
    }
    PutText(text);
  }
}

void BM_RenderChangingScreens(benchmark::State& state, const char* term) {
  ScreenCopy screens[2];
  for (int i = 0; i < 2; ++i) {
    UseConsoleDevice(&CountingDevice);
    FillScreen(i * 5 + 1);
    screens[i] = TheScreenCopy();
    screens[i].clearCount = 1;
  }
  const TerminalProfile profile = ProfileForTerminal(term, true);
  static TerminalView view;
  static OutputBuffer out;
  // The library may call this function several times while it settles the iteration count, and the
  // static view would still hold the screen of the call before.
  ResetTerminalView(view);
  long long bytes = 0;
  int which = 0;
  for (auto _ : state) {
    out.length = 0;
    RenderFrame(screens[which], view, profile, out);
    benchmark::DoNotOptimize(out.bytes);
    bytes += out.length;
    which ^= 1;
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK_CAPTURE(BM_RenderChangingScreens, xterm, "xterm-256color");
BENCHMARK_CAPTURE(BM_RenderChangingScreens, screen, "screen");

// The whole form drawn again after a resize.
void BM_RepaintForm(benchmark::State& state) {
  StartForm("xterm-256color");
  Flushed();
  static OutputBuffer out;
  long long bytes = 0;
  for (auto _ : state) {
    // Without this, View would already match the form from the Flushed call or the previous round,
    // and the full repaint would not be what is timed.
    ForgetTerminalView(View);
    out.length = 0;
    RenderFrame(TheScreenCopy(), View, Profile, out);
    bytes += out.length;
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_RepaintForm);

}  // namespace

int main(int argc, char** argv) {
  const bool wireGoalsMet = PrintWireFigures();
  PrintHeapFigures();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Only the wire goals decide the status; a heap goal that is not met shows in the printed text
  // alone.
  return wireGoalsMet ? 0 : 1;
}
