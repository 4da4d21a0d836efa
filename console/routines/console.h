#pragma once
// The text console both programs draw on and read keys from: an 80x25 screen of
// code page 437 cells with attributes, a keyboard with extended keys, a tone and a pause.
#include <cstdint>

#include "keys/key_codes.h"
#include "screen_size.h"
#include "short_string.h"

struct ConsoleDevice;
struct ScreenCopy;
// Fresh console state, shown and read through the device (the real terminal:
// OpenTerminalDevice).  Call first.
void OpenConsole(const ConsoleDevice* device);
// The two halves of OpenConsole, for tests and benchmarks that change one alone.  The
// device in use, without a fresh console state:
void UseConsoleDevice(const ConsoleDevice* device);
// Back to the state at start: every cell untouched, attribute 7 in the terminal's own colours.
void ResetConsoleState();
// The console's state, which only its routines change: the screen copy (what a device
// shows), TextAttribute (bits 0-3 foreground, 4-6 background, 7 blink) and the colour
// marks that go with it (screen_copy.h).
const ScreenCopy& TheScreenCopy();
uint8_t TheTextAttribute();
uint8_t TheTextMarks();

void ClearScreen();
void PlaceCursor(uint8_t column, uint8_t row);
void SetForeground(uint8_t colour);
void SetBackground(uint8_t colour);
void PutText(const ShortString& text);
void PutLine(const ShortString& text);
KeyCode WaitKey();
void SetBreakChecking(bool on);
void Tone(int hertz);
void Silence();
void Pause(int milliseconds);
void SetCursorShape(uint8_t startLine, uint8_t endLine);

// Draws the whole screen again from the console's copy, over whatever other programs
// may have written on the terminal meanwhile.
void RedrawScreen();

// Ends the program: pending output is drawn, the report (if any) goes to standard
// output, the terminal is restored and the process exits with the status.
// After a report, the line in words (if any, with its line end) goes to standard error.
[[noreturn]] void EndProgram(int status, const char* report = nullptr, const char* inWords = nullptr);
