#pragma once
// The text console both programs draw on and read keys from: an 80x25 screen of
// code page 437 cells with attributes, a keyboard with extended keys, a tone and a pause.
#include <cstdint>

#include "short_string.h"

using KeyCode = uint8_t;

// Key codes in use.
constexpr KeyCode KeyBackspace = 8;
constexpr KeyCode KeyEnter = 13;
constexpr KeyCode KeyEscape = 27;
constexpr KeyCode KeyCtrlC = 3;
// Extended codes, returned by the WaitKey after a 0.
constexpr KeyCode KeyHome = 71;
constexpr KeyCode KeyUp = 72;
constexpr KeyCode KeyPageUp = 73;
constexpr KeyCode KeyEnd = 79;
constexpr KeyCode KeyDown = 80;
constexpr KeyCode KeyPageDown = 81;

constexpr int ScreenColumns = 80;
constexpr int ScreenRows = 25;

// Bits 0-3 foreground, 4-6 background, 7 blink.
extern uint8_t TextAttribute;

// Opens the controlling terminal and takes it over; ends the program with status 1
// and a line on standard error when there is none, or it is too small.  Call first.
void OpenConsole(const char* programName);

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
[[noreturn]] void EndProgram(int status, const char* report = nullptr);
