#pragma once
// Windows console key events to the PC's key codes: the console gives the PC's own scan
// codes and the character typed, so a key needs no decoding, only the PC's rules for which
// code a key with Shift, Ctrl or Alt held gives.
#include <cstdint>

// One key event, as ReadConsoleInputW gives it (KEY_EVENT_RECORD's fields).
struct ConsoleKeyEvent {
  bool down;
  uint16_t virtualKey;
  uint16_t scanCode;
  uint16_t character;  // UTF-16; 0 for a key that types none
  uint32_t controlState;
};

// The codes of one press: none (a modifier alone, a key released, a key the PC lacks), one
// (a character) or two (0 then an extended code).
struct PcKeyCodes {
  uint8_t count = 0;
  uint8_t codes[2] = {};
};

PcKeyCodes PcCodesOfKeyEvent(const ConsoleKeyEvent& event);

// Ctrl+Break comes as a key event too, where processed input is off.
bool IsBreakKeyEvent(const ConsoleKeyEvent& event);
