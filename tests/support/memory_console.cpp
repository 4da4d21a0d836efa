/*
 * Implements the console device on top of one global, Memory, which holds the scripted keys and
 * records flushes, tones and pauses. A test calls UseMemoryConsole first, then scripts keys and
 * runs the routine inside EndOf. The device leaves a routine by throwing, either when the program
 * ends or when the script runs dry, and EndOf turns both into a status.
 */
#include "memory_console.h"

MemoryConsole Memory;

namespace {

void Flush(const ScreenCopy&) { ++Memory.flushes; }

int ReadKey(const ScreenCopy& screen) {
  Flush(screen);
  if (Memory.keys.empty()) throw KeyboardEmpty{};
  const int key = Memory.keys.front();
  Memory.keys.pop_front();
  // Called with the script already empty and before the key is handed over, so the callback can
  // add further keys.
  if (Memory.keys.empty() && Memory.afterLastKey) Memory.afterLastKey();
  if (key != ScriptedBreak) return key;
  if (!Memory.breakChecking) return 3;
  return DeviceBreak;
}

bool TakeBreak() {
  // The record is cleared even while checking is off, so a break taken then is lost rather than
  // kept for later.
  const bool recorded = Memory.breakRecorded && Memory.breakChecking;
  Memory.breakRecorded = false;
  return recorded;
}

void DiscardTypeAhead() { Memory.keys.clear(); }
void SetBreak(bool on) { Memory.breakChecking = on; }
void ToneOf(const ScreenCopy&, int hertz) { Memory.tones.push_back(hertz); }
void PauseOf(const ScreenCopy&, int milliseconds) { Memory.pauses.push_back(milliseconds); }
[[noreturn]] void ThrowEnded(const ScreenCopy&, int status, const char* report, const char* inWords) {
  throw ProgramEnded{status, report ? report : "", inWords ? inWords : ""};
}

const ConsoleDevice MemoryDevice = {
    .flush = Flush,
    .readKey = ReadKey,
    .takeBreak = TakeBreak,
    .discardTypeAhead = DiscardTypeAhead,
    .setBreakChecking = SetBreak,
    .tone = ToneOf,
    .pause = PauseOf,
    .end = ThrowEnded,
};

}  // namespace

void UseMemoryConsole() {
  // This also clears keys, flags and afterLastKey, so set them after this call.
  ResetConsoleState();
  Memory = MemoryConsole{};
  UseConsoleDevice(&MemoryDevice);
}

// Other exceptions pass through to the caller.
ProgramEnded EndOf(const std::function<void()>& routine) {
  try {
    routine();
  } catch (const ProgramEnded& ended) {
    return ended;
  } catch (const KeyboardEmpty&) {
    return {KeysRanOut, "", ""};
  }
  return {RoutineReturned, "", ""};
}

void TypeKeys(std::initializer_list<int> codes) {
  for (int c : codes) Memory.keys.push_back(c);
}

void TypeText(const std::string& text) {
  // unsigned char keeps codes from 128 up positive: byte 0xE9 is queued as 233, not -23.
  for (unsigned char c : text) Memory.keys.push_back(c);
}

std::string TextAt(int column, int row, int count) {
  std::string text;
  // Stops at the right edge: with 80 columns, column 78 and count 10 give three characters. The
  // row is not limited.
  for (int i = 0; i < count && column - 1 + i < ScreenColumns; ++i)
    text.push_back(static_cast<char>(TheScreenCopy().cells[row - 1][column - 1 + i].character));
  return text;
}

std::string RowText(int row) { return TextAt(1, row, ScreenColumns); }

int RefusalTones() {
  int n = 0;
  for (int hertz : Memory.tones) n += hertz == 110;
  return n;
}
