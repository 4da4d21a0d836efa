#include "console_cells.h"

#include "cp437.h"

ConsoleCell ConsoleCellOf(const Cell& cell, uint16_t consoleAttribute) {
  uint16_t attribute = cell.attribute;
  if (cell.marks & MarkOwnForeground) attribute = static_cast<uint16_t>((attribute & 0xF0) | (consoleAttribute & 0x0F));
  if (cell.marks & MarkOwnBackground) attribute = static_cast<uint16_t>((attribute & 0x0F) | (consoleAttribute & 0xF0));
  const uint8_t code = cell.character;
  const uint16_t glyph = code == 0 || code == 255 ? u' ' : Cp437ToUnicode[code];
  return {glyph, attribute};
}

ConsoleCursor ConsoleCursorOf(const ScreenCopy& screen) {
  if (CursorHidden(screen)) return {100, false};
  const int start = screen.cursorStart & 0x1F;
  const int end = screen.cursorEnd & 0x1F;
  // Lines past the cell's eighth are the last; an end above the start wraps on the PC, a
  // block from the start to the bottom here.
  const int top = start > 7 ? 7 : start;
  const int bottom = end < top ? 7 : (end > 7 ? 7 : end);
  return {static_cast<uint32_t>((bottom - top + 1) * 100 / 8), true};
}
