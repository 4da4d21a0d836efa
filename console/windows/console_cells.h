#pragma once
// The screen copy as the Windows console's cells: each cell's character as its Unicode glyph
// and its attribute byte as the PC had it, with a colour half that is still the console's
// own taken from the attribute the console had at start.
#include <cstdint>

#include "screen_copy.h"

struct ConsoleCell {
  uint16_t character;
  uint16_t attribute;
};

ConsoleCell ConsoleCellOf(const Cell& cell, uint16_t consoleAttribute);

// The cursor's size in percent of the cell (SetConsoleCursorInfo) for the PC's start and end
// scan lines of an 8-line cell, and whether it is shown.
struct ConsoleCursor {
  uint32_t size;
  bool visible;
};
ConsoleCursor ConsoleCursorOf(const ScreenCopy& screen);
