#pragma once
// The in-memory console device: the screen copy is the screen, keys come from a script.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "console.h"
#include "console_device.h"

// Thrown by the device's end: the program ended with this status (and report).
struct ProgramEnded {
  int status;
  std::string report;
  std::string inWords;  // the report's line for standard error
};
// Thrown when the program waits for a key and the script has none left.
struct KeyboardEmpty {};

// How a routine ended: the status and report it ended the program with, else one of these.
constexpr int RoutineReturned = -1;
constexpr int KeysRanOut = -2;  // it waited for a key the script did not have
ProgramEnded EndOf(const std::function<void()>& routine);

// A scripted key that is the break key (the real keyboard's Ctrl+\).
constexpr int ScriptedBreak = 1000;

struct MemoryConsole {
  std::deque<int> keys;        // key codes 0-255, or ScriptedBreak
  std::vector<int> tones;      // hertz of each Tone, 0 for the bell of code 7
  std::vector<int> pauses;     // milliseconds of each Pause
  bool breakChecking = true;
  bool breakRecorded = false;  // set it to make a break arrive while drawing
  int flushes = 0;
  std::function<void()> afterLastKey;  // called as the script's last key is taken
};
extern MemoryConsole Memory;

// Fresh console state and the in-memory device in use.
void UseMemoryConsole();

void TypeKeys(std::initializer_list<int> codes);
void TypeText(const std::string& text);

// The characters of one row (1-based), 80 of them.
std::string RowText(int row);
// The characters from column, count of them, on a row.
std::string TextAt(int column, int row, int count);
int RefusalTones();  // tones of 110 Hz
