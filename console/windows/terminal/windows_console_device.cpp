// The Windows console as the console device: the screen copy written with
// WriteConsoleOutputW where it differs from what was written, the PC's cursor, key events to
// the PC's codes, Ctrl+Break as the break key, and the console's state put back on every way
// out (a normal end, the report, the break, a closed console, a crash).
#include <windows.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console_cells.h"
#include "console_keys.h"
#include "console_state.h"
#include "process/process_signals.h"
#include "terminal/terminal_device.h"

namespace {

// A bell is rung at most this often (a paste into a full field refused key by key).
constexpr ULONGLONG BellSpacingMilliseconds = 65;

struct WindowsConsole {
  HANDLE input = INVALID_HANDLE_VALUE;
  HANDLE output = INVALID_HANDLE_VALUE;
  HANDLE breakEvent = nullptr;
  ConsoleState saved;
  COORD origin{};  // the window's top left cell at start: row 1, column 1
  // What the console shows of the copy: the cells written, the last clear, the cursor.
  Cell shown[ScreenRows][ScreenColumns];
  bool written[ScreenRows][ScreenColumns] = {};
  uint32_t clearCount = 0;
  uint32_t repaintCount = 0;
  COORD cursorShown{-1, -1};
  ConsoleCursor cursorInfoShown{0, true};
  bool cursorInfoSet = false;
  // Keys read and not yet given (a second code, repeats).
  int queued[64];
  int queueStart = 0;
  int queueEnd = 0;
  volatile LONG breakChecking = 1;
  volatile LONG breakRecorded = 0;
  volatile LONG ended = 0;
  bool toneSinceKey = false;
  ULONGLONG lastBell = 0;
  bool rang = false;
};
WindowsConsole Console;

void Restore() { RestoreConsoleState(Console.input, Console.output, Console.saved); }

[[noreturn]] void EndGivingScreenBack(UINT status) {
  if (InterlockedExchange(&Console.ended, 1) == 0) {
    GiveScreenBack(Console.output, Console.saved);
    Restore();
  }
  ExitProcess(status);
}

void WriteRun(const ScreenCopy& screen, int row, int first, int last) {
  CHAR_INFO cells[ScreenColumns];
  for (int column = first; column <= last; ++column) {
    const Cell& cell = screen.cells[row][column];
    const ConsoleCell shown = ConsoleCellOf(cell, Console.saved.buffer.wAttributes);
    cells[column - first].Char.UnicodeChar = static_cast<WCHAR>(shown.character);
    cells[column - first].Attributes = shown.attribute;
    Console.shown[row][column] = cell;
    Console.written[row][column] = true;
  }
  const COORD size{static_cast<SHORT>(last - first + 1), 1};
  SMALL_RECT area{static_cast<SHORT>(Console.origin.X + first), static_cast<SHORT>(Console.origin.Y + row),
                  static_cast<SHORT>(Console.origin.X + last), static_cast<SHORT>(Console.origin.Y + row)};
  WriteConsoleOutputW(Console.output, cells, size, COORD{0, 0}, &area);
}

// A clear clears the whole window, as a terminal's does, in the colour set.
void ShowClear(const ScreenCopy& screen) {
  const Cell blank{32, screen.clearAttribute, static_cast<uint8_t>(screen.clearMarks | MarkTouched)};
  const WORD attribute = ConsoleCellOf(blank, Console.saved.buffer.wAttributes).attribute;
  const SMALL_RECT& window = Console.saved.buffer.srWindow;
  const DWORD width = static_cast<DWORD>(window.Right - window.Left + 1);
  DWORD done = 0;
  for (SHORT row = window.Top; row <= window.Bottom; ++row) {
    FillConsoleOutputCharacterW(Console.output, L' ', width, COORD{window.Left, row}, &done);
    FillConsoleOutputAttribute(Console.output, attribute, width, COORD{window.Left, row}, &done);
  }
  for (int row = 0; row < ScreenRows; ++row)
    for (int column = 0; column < ScreenColumns; ++column) {
      Console.shown[row][column] = blank;
      Console.written[row][column] = true;
    }
  Console.clearCount = screen.clearCount;
}

void Flush(const ScreenCopy& screen) {
  if (screen.clearCount != Console.clearCount) ShowClear(screen);
  const bool whole = screen.repaintCount != Console.repaintCount;
  Console.repaintCount = screen.repaintCount;
  for (int row = 0; row < ScreenRows; ++row) {
    int column = 0;
    while (column < ScreenColumns) {
      auto differs = [&](int c) {
        const Cell& cell = screen.cells[row][c];
        return (cell.marks & MarkTouched) && (whole || !Console.written[row][c] || !(cell == Console.shown[row][c]));
      };
      if (!differs(column)) {
        ++column;
        continue;
      }
      const int first = column;
      while (column < ScreenColumns && differs(column)) ++column;
      WriteRun(screen, row, first, column - 1);
    }
  }
  const COORD cursor{static_cast<SHORT>(Console.origin.X + screen.cursorColumn - 1),
                     static_cast<SHORT>(Console.origin.Y + screen.cursorRow - 1)};
  if (whole || cursor.X != Console.cursorShown.X || cursor.Y != Console.cursorShown.Y) {
    SetConsoleCursorPosition(Console.output, cursor);
    Console.cursorShown = cursor;
  }
  // The cursor's shape is the user's until the program sets one.
  const ConsoleCursor shape = ConsoleCursorOf(screen);
  if (screen.cursorShapeSet && (!Console.cursorInfoSet || shape.size != Console.cursorInfoShown.size ||
                                shape.visible != Console.cursorInfoShown.visible)) {
    const CONSOLE_CURSOR_INFO info{static_cast<DWORD>(shape.size), shape.visible ? TRUE : FALSE};
    SetConsoleCursorInfo(Console.output, &info);
    Console.cursorInfoShown = shape;
    Console.cursorInfoSet = true;
  }
}

bool Queued() { return Console.queueStart != Console.queueEnd; }

void Queue(int code) {
  const int next = (Console.queueEnd + 1) % 64;
  if (next == Console.queueStart) return;  // more than a PC's keyboard ever held: dropped
  Console.queued[Console.queueEnd] = code;
  Console.queueEnd = next;
}

int Dequeue() {
  const int code = Console.queued[Console.queueStart];
  Console.queueStart = (Console.queueStart + 1) % 64;
  return code;
}

// The console has gone (closed, its handle broken): restored as far as it still can be.
[[noreturn]] void ConsoleGone() {
  InterlockedExchange(&Console.ended, 1);
  Restore();
  ExitProcess(129);
}

void TakeKeyEvent(const KEY_EVENT_RECORD& key) {
  const ConsoleKeyEvent event{key.bKeyDown != FALSE, key.wVirtualKeyCode, key.wVirtualScanCode,
                              static_cast<uint16_t>(key.uChar.UnicodeChar), key.dwControlKeyState};
  // While break checking is on, Ctrl+Break is the console's event, never a key.
  if (IsBreakKeyEvent(event) && Console.breakChecking) return;
  const PcKeyCodes codes = PcCodesOfKeyEvent(event);
  const int repeats = key.bKeyDown && key.wRepeatCount > 1 ? key.wRepeatCount : 1;
  for (int r = 0; r < repeats; ++r)
    for (int i = 0; i < codes.count; ++i) Queue(codes.codes[i]);
}

int ReadKey(const ScreenCopy& screen) {
  Flush(screen);
  Console.toneSinceKey = false;
  while (!Queued()) {
    const HANDLE waits[2] = {Console.breakEvent, Console.input};
    const DWORD woke = WaitForMultipleObjects(2, waits, FALSE, INFINITE);
    if (woke == WAIT_OBJECT_0) {
      ResetEvent(Console.breakEvent);
      if (Console.breakRecorded && Console.breakChecking) {
        InterlockedExchange(&Console.breakRecorded, 0);
        return DeviceBreak;
      }
      continue;
    }
    if (woke != WAIT_OBJECT_0 + 1) ConsoleGone();
    INPUT_RECORD record;
    DWORD count = 0;
    if (!ReadConsoleInputW(Console.input, &record, 1, &count)) ConsoleGone();
    if (count == 1 && record.EventType == KEY_EVENT) TakeKeyEvent(record.Event.KeyEvent);
  }
  return Dequeue();
}

bool TakeBreak() {
  const bool recorded = InterlockedExchange(&Console.breakRecorded, 0) != 0;
  return recorded && Console.breakChecking;
}

void DiscardTypeAhead() {
  FlushConsoleInputBuffer(Console.input);
  Console.queueStart = Console.queueEnd = 0;
}

void SetBreakChecking(bool on) { InterlockedExchange(&Console.breakChecking, on ? 1 : 0); }

bool FurtherKeysWaiting() {
  DWORD events = 0;
  return Queued() || (GetNumberOfConsoleInputEvents(Console.input, &events) && events > 0);
}

void Tone(const ScreenCopy& screen, int hertz) {
  Console.toneSinceKey = true;
  const ULONGLONG now = GetTickCount64();
  if (Console.rang && now - Console.lastBell < BellSpacingMilliseconds) return;
  Console.rang = true;
  Console.lastBell = now;
  Flush(screen);
  if (hertz > 0) {
    Beep(static_cast<DWORD>(hertz), 50);
  } else {
    DWORD written = 0;
    WriteConsoleW(Console.output, L"\a", 1, &written, nullptr);
  }
}

// A tone's pauses are left out while further keys already wait (a paste).
void Pause(const ScreenCopy& screen, int milliseconds) {
  if (Console.toneSinceKey && FurtherKeysWaiting()) return;
  Flush(screen);
  if (milliseconds > 0) Sleep(static_cast<DWORD>(milliseconds));
}

void WriteAllTo(DWORD which, const char* text) {
  const HANDLE handle = GetStdHandle(which);
  size_t left = std::strlen(text);
  while (left > 0) {
    DWORD written = 0;
    if (!WriteFile(handle, text, static_cast<DWORD>(left), &written, nullptr) || written == 0) return;
    text += written;
    left -= written;
  }
}

[[noreturn]] void End(const ScreenCopy& screen, int status, const char* report, const char* inWords) {
  Flush(screen);
  if (report != nullptr) WriteAllTo(STD_OUTPUT_HANDLE, report);
  InterlockedExchange(&Console.ended, 1);
  Restore();
  if (inWords != nullptr) WriteAllTo(STD_ERROR_HANDLE, inWords);
  std::exit(status);
}

void RestoreAtExit() {
  if (InterlockedExchange(&Console.ended, 1) == 0) Restore();
}

// The console's events come on a thread of their own.  The break is recorded (with the keys
// typed ahead dropped, as the PC's break did) and wakes a key read; a console closed, a
// logoff or a shutdown ends the process as a hang-up does on Linux, once a save in progress
// is done.
BOOL WINAPI OnConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_BREAK_EVENT:
    case CTRL_C_EVENT:
      if (Console.breakChecking) {
        FlushConsoleInputBuffer(Console.input);
        InterlockedExchange(&Console.breakRecorded, 1);
        SetEvent(Console.breakEvent);
      }
      return TRUE;
    default:
      TakeHoldForGood();
      EndGivingScreenBack(129);
  }
}

LONG WINAPI OnCrash(EXCEPTION_POINTERS*) {
  if (InterlockedExchange(&Console.ended, 1) == 0) {
    GiveScreenBack(Console.output, Console.saved);
    Restore();
  }
  return EXCEPTION_CONTINUE_SEARCH;
}

void OnAbort(int signal) {
  OnCrash(nullptr);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

const ConsoleDevice WindowsConsoleDevice = {
    .flush = Flush,
    .readKey = ReadKey,
    .takeBreak = TakeBreak,
    .discardTypeAhead = DiscardTypeAhead,
    .setBreakChecking = SetBreakChecking,
    .tone = Tone,
    .pause = Pause,
    .end = End,
};

[[noreturn]] void RefuseToStart(const char* programName, const char* why) {
  std::fprintf(stderr, "%s: %s\n", programName, why);
  std::exit(1);
}

}  // namespace

const ConsoleDevice* OpenTerminalDevice(const char* programName, bool) {
  // The console itself, whatever standard input and output are joined to.
  Console.input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  Console.output = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
  if (Console.input == INVALID_HANDLE_VALUE || Console.output == INVALID_HANDLE_VALUE ||
      !SaveConsoleState(Console.input, Console.output, Console.saved))
    RefuseToStart(programName, "no console to draw on");
  const SMALL_RECT& window = Console.saved.buffer.srWindow;
  const int columns = window.Right - window.Left + 1;
  const int rows = window.Bottom - window.Top + 1;
  if (columns < ScreenColumns || rows < ScreenRows) {
    std::fprintf(stderr, "%s: the console window is %dx%d, smaller than the %dx%d screen\n", programName, columns,
                 rows, ScreenColumns, ScreenRows);
    std::exit(1);
  }
  Console.origin = COORD{window.Left, window.Top};
  Console.breakEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
  SetUnhandledExceptionFilter(OnCrash);
  std::signal(SIGABRT, OnAbort);
  std::atexit(RestoreAtExit);
  // Keys as events, each as it is pressed: no line editing, no echo, Ctrl+C a key.
  SetConsoleMode(Console.input, 0);
  return &WindowsConsoleDevice;
}
