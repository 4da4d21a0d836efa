#pragma once
// The console's own copy of the screen: the truth that the terminal is brought to.
#include <cstdint>

#include "screen_size.h"

// Cell marks: the colour half that still is the terminal's own (never set by the
// program), and whether the program has drawn or cleared the cell at all.
constexpr uint8_t MarkOwnForeground = 1;
constexpr uint8_t MarkOwnBackground = 2;
constexpr uint8_t MarkTouched = 4;

struct Cell {
  uint8_t character = 32;
  uint8_t attribute = 7;
  uint8_t marks = 0;
  friend bool operator==(const Cell&, const Cell&) = default;
};

struct ScreenCopy {
  Cell cells[ScreenRows][ScreenColumns];  // [row - 1][column - 1]
  uint8_t cursorColumn = 1;               // 1-based
  uint8_t cursorRow = 1;
  uint8_t cursorStart = 6;                // cursor shape: scan lines
  uint8_t cursorEnd = 7;
  bool cursorShapeSet = false;            // false: the terminal's own cursor, untouched
  uint32_t clearCount = 0;                // how many ClearScreen calls so far
  uint8_t clearAttribute = 7;             // attribute and marks of the last clear
  uint8_t clearMarks = MarkOwnForeground | MarkOwnBackground;
  uint32_t repaintCount = 0;              // RedrawScreen calls: the terminal must be drawn whole
};

inline bool CursorHidden(const ScreenCopy& s) { return (s.cursorStart & 0x20) != 0; }
