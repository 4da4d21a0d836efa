// Terminal output figures: the bytes the renderer sends for the configuration form and
// its edits, against ncurses drawing the same screens; heap use of the console routines;
// then the Google Benchmark runs (renderer throughput here, the key decoder's beside).
#include <benchmark/benchmark.h>
#include <curses.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <sys/stat.h>

#include "config_file.h"
#include "configure_form.h"
#include "console.h"
#include "console_device.h"
#include "field_editor.h"
#include "heap_counter.h"
#include "render/renderer.h"

namespace {

// ---- The console through the renderer into a byte counter ----

TerminalProfile Profile;
TerminalView View;
OutputBuffer Output;
long long BytesSent = 0;
int ScriptedKeys[64];
int KeyCount = 0, KeyNext = 0;

// The size of each frame, in order (the field editor flushes before each key it reads).
long long FrameSizes[16];
int FrameCount = 0;

void CountFlush(const ScreenCopy& screen) {
  Output.length = 0;
  RenderFrame(screen, View, Profile, Output);
  BytesSent += Output.length;
  if (FrameCount < 16) FrameSizes[FrameCount++] = Output.length;
}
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
  Output.length = 0;
  RenderTone(hertz, Profile, Output);
  BytesSent += Output.length;
}
void FlushPause(const ScreenCopy& screen, int) { CountFlush(screen); }
[[noreturn]] void NoEnd(const ScreenCopy&, int, const char*) { throw std::runtime_error("ended"); }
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

void Keys(std::initializer_list<int> keys) {
  KeyCount = KeyNext = 0;
  for (int k : keys) ScriptedKeys[KeyCount++] = k;
}

long long Flushed() {
  const long long before = BytesSent;
  CountFlush(Screen);
  return BytesSent - before;
}

struct Figures {
  long long form, highlight, firstKey, nextKey, backspace;
  long long allocations;
};

FieldValues Values;

void StartForm(const char* term) {
  Profile = ProfileForTerminal(term, true);
  ResetTerminalView(View);
  ResetConsoleState();
  UseConsoleDevice(&CountingDevice);
  Values = {"System Operator", "Ferrandel", "C:\\Ra\\Dorinfo1.Def"};
  DrawConfigurationForm(Values);
}

// The figures for one terminal: the form on a cleared terminal, Down from field 1 to 2,
// Enter on field 2 and two typed letters, then a Backspace.
Figures Measure(const char* term) {
  Figures f{};
  StartForm(term);
  f.form = Flushed();
  UnmarkField(0, Values[0]);
  MarkField(1, Values[1]);
  SetBackground(0);
  f.highlight = Flushed();

  ShowCursor();
  PlaceCursor(static_cast<uint8_t>(41 + Values[1].length), 7);
  Keys({'x', 'y', 8, 13});
  FrameCount = 0;
  const long long allocationsBefore = HeapAllocations();
  Values[1] = EditField(Values[1], ' ', 39, 0, 15, 'N', "");
  f.allocations = HeapAllocations() - allocationsBefore;
  // Frames: Enter's (the cursor shown and placed), then 'x', 'y' and Backspace.
  f.firstKey = FrameSizes[1];
  f.nextKey = FrameSizes[2];
  f.backspace = FrameSizes[3];
  return f;
}

// Heap allocations made by the drawing and key routines once the program is running.
long long RoutineAllocations() {
  StartForm("xterm-256color");
  Flushed();
  const long long before = HeapAllocations();
  for (int i = 0; i < 100; ++i) {
    PlaceCursor(static_cast<uint8_t>(1 + i % 80), static_cast<uint8_t>(1 + i % 25));
    PutText("Heap check: no allocation here \xc4\xc4\xc4");
    Keys({'a', 0, 72});
    WaitKey();
    WaitKey();
    WaitKey();
  }
  return HeapAllocations() - before;
}

// ---- ncurses drawing the same screens ----

// ncurses writes to the file's descriptor itself: a temporary file, measured by its size.
FILE* CursesOut = nullptr;
long long CursesWritten() {
  std::fflush(CursesOut);
  struct stat status {};
  fstat(fileno(CursesOut), &status);
  return static_cast<long long>(status.st_size);
}

attr_t Bright = 0;  // white as bold white where the terminal has only 8 colours

attr_t CursesColours(int pair) { return COLOR_PAIR(pair) | (pair == 2 ? 0 : Bright); }

void CursesText(int row, int column, const char* text, int pair) {
  attrset(CursesColours(pair));
  mvaddstr(row - 1, column - 1, text);
}

void CursesBox(int row, const wchar_t* left, const wchar_t* middle, const wchar_t* right) {
  attrset(CursesColours(1));
  mvaddwstr(row - 1, 0, left);
  for (int i = 0; i < 78; ++i) addwstr(middle);
  addwstr(right);
}

void CursesField(int field, int pair) {
  static const char* const rows[] = {
      "", "Sysops Name                          : System Operator                        ",
      "BBS Name                             : Ferrandel                              ",
      "Path And Name To Dorinfo1.Def        : C:\\Ra\\Dorinfo1.Def                     "};
  CursesText(5 + field, 2, rows[field], pair);
}

Figures MeasureCurses(const char* term) {
  Figures f{};
  setenv("LINES", "25", 1);
  setenv("COLUMNS", "80", 1);
  FILE* out = std::tmpfile();
  CursesOut = out;
  FILE* in = std::fopen("/dev/null", "r");
  SCREEN* screen = newterm(term, out, in);
  set_term(screen);
  start_color();
  const short white = COLORS >= 16 ? 15 : COLOR_WHITE;
  Bright = COLORS >= 16 ? 0 : A_BOLD;
  init_pair(1, white, COLOR_BLUE);
  init_pair(2, COLOR_BLACK, COLOR_WHITE);
  init_pair(3, white, COLOR_BLACK);
  long long mark = CursesWritten();

  curs_set(0);
  bkgdset(CursesColours(3));
  erase();
  CursesText(1, 22, "Configuration for Varnholt", 3);
  CursesText(2, 22, "-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-", 3);
  CursesBox(5, L"\u250c", L"\u2500", L"\u2510");
  for (int k = 1; k <= 3; ++k) {
    CursesBox(5 + k, L"\u2502", L" ", L"\u2502");
    CursesField(k, 1);
  }
  CursesBox(9, L"\u2514", L"\u2500", L"\u2518");
  CursesText(25, 1, "      Varnholt Config - Quennick - Esc. To Exit & Save", 3);
  CursesField(1, 2);
  move(5, 79);
  refresh();
  f.form = CursesWritten() - mark;

  mark = CursesWritten();
  CursesField(1, 1);
  CursesField(2, 2);
  move(6, 79);
  refresh();
  f.highlight = CursesWritten() - mark;

  curs_set(1);
  move(6, 49);
  refresh();
  long long* slots[] = {&f.firstKey, &f.nextKey};
  int column = 49;
  for (long long* slot : slots) {
    mark = CursesWritten();
    attrset(COLOR_PAIR(2));
    mvaddch(6, column++, 'x');
    refresh();
    *slot = CursesWritten() - mark;
  }
  mark = CursesWritten();
  attrset(COLOR_PAIR(2));
  mvaddch(6, column - 1, ' ');
  move(6, column - 1);
  refresh();
  f.backspace = CursesWritten() - mark;

  endwin();
  delscreen(screen);
  std::fclose(out);
  std::fclose(in);
  return f;
}

double Ratio(long long ours, long long theirs) { return theirs ? static_cast<double>(ours) / static_cast<double>(theirs) : 0; }

void Goal(const char* what, bool met) { std::printf("  %-58s %s\n", what, met ? "met" : "NOT MET"); }

void PrintFigures() {
  std::setlocale(LC_ALL, "C.UTF-8");
  const Figures xterm = Measure("xterm-256color");
  const Figures screen = Measure("screen");
  const Figures cursesXterm = MeasureCurses("xterm-256color");
  const Figures cursesScreen = MeasureCurses("screen");
  const long long routines = RoutineAllocations();

  std::printf("Bytes sent to the terminal (UTF-8 locale)       renderer  ncurses  ratio\n");
  const struct {
    const char* name;
    long long Figures::*field;
  } rows[] = {{"whole form on a cleared 80x25 terminal", &Figures::form},
              {"highlight moved one row (Down)", &Figures::highlight},
              {"first typed ASCII character after Enter", &Figures::firstKey},
              {"next typed ASCII character", &Figures::nextKey},
              {"Backspace in EditField", &Figures::backspace}};
  for (const auto& terminal : {std::pair{"xterm-256color", std::pair{&xterm, &cursesXterm}},
                               std::pair{"screen (no bce, ECH, REP)", std::pair{&screen, &cursesScreen}}}) {
    std::printf("TERM=%s\n", terminal.first);
    const Figures& ours = *terminal.second.first;
    const Figures& theirs = *terminal.second.second;
    for (const auto& row : rows)
      std::printf("  %-45s %8lld %8lld  %5.2f\n", row.name, ours.*row.field, theirs.*row.field,
                  Ratio(ours.*row.field, theirs.*row.field));
  }
  std::printf("Heap allocations after start-up\n");
  std::printf("  %-45s %8lld\n", "PutText, PlaceCursor, WaitKey (100 rounds)", routines);
  std::printf("  %-45s %8lld\n", "EditField (two letters, Backspace, Enter)", xterm.allocations);
  std::printf("Goals\n");
  Goal("whole form <= 0.9 x ncurses (xterm-256color)", xterm.form * 10 <= cursesXterm.form * 9);
  Goal("next typed character exactly 1 byte", xterm.nextKey == 1);
  Goal("Backspace <= 3 bytes", xterm.backspace <= 3);
  Goal("highlight move <= 1.0 x ncurses (xterm-256color)", xterm.highlight <= cursesXterm.highlight);
  Goal("highlight move on screen <= 1.5 x ncurses on xterm-256color",
       screen.highlight * 2 <= cursesXterm.highlight * 3);
  Goal("no heap allocations in the console routines", routines == 0 && xterm.allocations == 0);
  std::printf("\n");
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
    for (int column = 0; column < (row == 25 ? 79 : 80); ++column) {
      if (column % 9 == 0) {
        PutText(text);
        text = ShortString{};
        SetForeground(static_cast<uint8_t>((row + column + seed) % 16));
        SetBackground(static_cast<uint8_t>((row + seed) % 8));
      }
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
    screens[i] = Screen;
    screens[i].clearCount = 1;
  }
  const TerminalProfile profile = ProfileForTerminal(term, true);
  static TerminalView view;
  static OutputBuffer out;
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
    ForgetTerminalView(View);
    out.length = 0;
    RenderFrame(Screen, View, Profile, out);
    bytes += out.length;
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_RepaintForm);

}  // namespace

int main(int argc, char** argv) {
  PrintFigures();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
