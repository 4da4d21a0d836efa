#pragma once
// The one seam between the console routines and what shows them: the real terminal
// (terminal_device.cpp) or, in tests, an in-memory screen with a scripted keyboard.
// The console routines keep the screen copy; a device only shows it and reads keys.
#include <cstdint>

#include "screen_copy.h"

// What ReadKey may return besides a key code 0-255.
constexpr int DeviceBreak = -1;  // a break was recorded while waiting

struct ConsoleDevice {
  // Brings what the user sees up to the copy; sends nothing when nothing changed.
  // The console calls it when the program ends without EndProgram (returns from main).
  void (*flush)(const ScreenCopy& screen);
  // Blocks for the next key code (extended keys as 0 then the code), or DeviceBreak.
  // What the user sees is brought up to the copy before the device waits for a key.
  int (*readKey)(const ScreenCopy& screen);
  // True once when a break has been recorded since the last call (clears it) and break
  // checking is on: the device keeps the setting, the console routines do not.
  bool (*takeBreak)();
  // Drops every key typed ahead.
  void (*discardTypeAhead)();
  // Break key on (it records breaks) or off (it is the key code 3).
  void (*setBreakChecking)(bool on);
  // The bell (hertz 0, for code 7) or a tone of that pitch; stops by itself.
  void (*tone)(const ScreenCopy& screen, int hertz);
  void (*pause)(const ScreenCopy& screen, int milliseconds);
  // Shows the copy, writes the report (if any) to standard output, restores, writes the
  // report's line in words (if any) to standard error, exits.  Never returns.
  void (*end)(const ScreenCopy& screen, int status, const char* report, const char* inWords);
};
