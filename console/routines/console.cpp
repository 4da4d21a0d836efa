// The console routines on the screen copy; the device in use shows it and reads keys.
#include "console.h"

#include <cstdlib>

#include "console_device.h"

namespace {

// Bits 0-3 foreground, 4-6 background, 7 blink.
uint8_t TextAttribute = 7;
// The colour marks that go with TextAttribute.
uint8_t TextMarks = MarkOwnForeground | MarkOwnBackground;
ScreenCopy Screen;
const ConsoleDevice* Device = nullptr;

void ScrollUp() {
  for (int row = 0; row + 1 < ScreenRows; ++row)
    for (int column = 0; column < ScreenColumns; ++column) Screen.cells[row][column] = Screen.cells[row + 1][column];
  for (Cell& cell : Screen.cells[ScreenRows - 1]) cell = {32, TextAttribute, static_cast<uint8_t>(TextMarks | MarkTouched)};
}

void LineFeed() {
  if (Screen.cursorRow < ScreenRows)
    ++Screen.cursorRow;
  else
    ScrollUp();
}

void DrawCharacter(uint8_t c) {
  switch (c) {
    case 7:
      Device->tone(Screen, 0);
      return;
    case 8:
      if (Screen.cursorColumn > 1) --Screen.cursorColumn;
      return;
    case 10:
      LineFeed();
      return;
    case 13:
      Screen.cursorColumn = 1;
      return;
    default:
      Screen.cells[Screen.cursorRow - 1][Screen.cursorColumn - 1] = {c, TextAttribute,
                                                                     static_cast<uint8_t>(TextMarks | MarkTouched)};
      if (++Screen.cursorColumn > ScreenColumns) {
        Screen.cursorColumn = 1;
        LineFeed();
      }
  }
}

void DrawText(const ShortString& text) {
  for (int i = 0; i < text.length; ++i) DrawCharacter(text[i]);
}

// The break: typed-ahead keys dropped, "^C" and a line end drawn, status 255.
[[noreturn]] void ActOnBreak() {
  Device->discardTypeAhead();
  DrawText("^C\r\n");
  EndProgram(255);
}

void CheckBreak() {
  if (Device->takeBreak()) ActOnBreak();
}

}  // namespace

void UseConsoleDevice(const ConsoleDevice* device) { Device = device; }

const ScreenCopy& TheScreenCopy() { return Screen; }
uint8_t TheTextAttribute() { return TextAttribute; }
uint8_t TheTextMarks() { return TextMarks; }

void ResetConsoleState() {
  Screen = ScreenCopy{};
  TextAttribute = 7;
  TextMarks = MarkOwnForeground | MarkOwnBackground;
}

namespace {

// A program that returns from main (or calls exit) instead of ending through EndProgram
// still has its screen shown.
void ShowScreenAtExit() {
  if (Device != nullptr) Device->flush(Screen);
}

}  // namespace

void OpenConsole(const ConsoleDevice* device) {
  static bool showAtExit = false;
  ResetConsoleState();
  UseConsoleDevice(device);
  if (!showAtExit) showAtExit = std::atexit(ShowScreenAtExit) == 0;
}

void ClearScreen() {
  const uint8_t marks = static_cast<uint8_t>(TextMarks | MarkTouched);
  for (auto& row : Screen.cells)
    for (Cell& cell : row) cell = {32, TextAttribute, marks};
  Screen.cursorColumn = 1;
  Screen.cursorRow = 1;
  ++Screen.clearCount;
  Screen.clearAttribute = TextAttribute;
  Screen.clearMarks = TextMarks;
}

void PlaceCursor(uint8_t column, uint8_t row) {
  if (column < 1 || column > ScreenColumns || row < 1 || row > ScreenRows) return;
  Screen.cursorColumn = column;
  Screen.cursorRow = row;
}

void SetForeground(uint8_t colour) {
  const uint8_t blink = colour > 15 ? 0x80 : 0;
  TextAttribute = static_cast<uint8_t>((TextAttribute & 0x70) | (colour & 0x0F) | blink);
  TextMarks &= static_cast<uint8_t>(~MarkOwnForeground);
}

void SetBackground(uint8_t colour) {
  TextAttribute = static_cast<uint8_t>((TextAttribute & 0x8F) | ((colour & 0x07) << 4));
  TextMarks &= static_cast<uint8_t>(~MarkOwnBackground);
}

void PutText(const ShortString& text) {
  DrawText(text);
  CheckBreak();
}

void PutLine(const ShortString& text) {
  DrawText(text);
  DrawText("\r\n");
  CheckBreak();
}

KeyCode WaitKey() {
  const int key = Device->readKey(Screen);
  if (key == DeviceBreak) ActOnBreak();
  CheckBreak();
  return static_cast<KeyCode>(key);
}

void SetBreakChecking(bool on) { Device->setBreakChecking(on); }

void Tone(int hertz) { Device->tone(Screen, hertz); }

// A terminal's bell is one BEL that ends by itself (on the Linux console after the 50 ms Tone
// set), so there is no sound left to stop: Silence stays for the callers' Tone, Pause,
// Silence order and sends nothing.
void Silence() {}

void Pause(int milliseconds) { Device->pause(Screen, milliseconds); }

void SetCursorShape(uint8_t startLine, uint8_t endLine) {
  Screen.cursorStart = startLine;
  Screen.cursorEnd = endLine;
  Screen.cursorShapeSet = true;
}

void RedrawScreen() { ++Screen.repaintCount; }

void EndProgram(int status, const char* report, const char* inWords) {
  Device->end(Screen, status, report, inWords);
  std::abort();  // a device end never returns
}
