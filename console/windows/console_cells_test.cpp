// The cells written to the Windows console for a screen: the PC's attribute bytes as they
// are, a colour half still the console's own from the console's attribute at start, and each
// code's glyph; and the cursor's size and visibility for the PC's scan lines.
#include "console_cells.h"

#include <gtest/gtest.h>

#include "console.h"
#include "memory_console.h"

namespace {

constexpr uint16_t UsersColours = 0x1E;  // the console's own: yellow on blue

TEST(ConsoleCellsTest, AttributeBytesOfAScreen) {
  UseMemoryConsole();
  PutText("a");  // the console's own colours on both halves
  SetForeground(14);
  PutText("b");  // yellow on the console's own background
  SetBackground(4);
  PutText("c");  // yellow on red
  SetForeground(15 + 16);
  PutText("d");  // blinking white on red: the PC's byte, bit 7 and all
  PlaceCursor(1, 2);
  SetForeground(0);
  SetBackground(7);
  PutText("\x01\xB3\xFF");
  const struct {
    int column, row;
    uint16_t character, attribute;
  } expected[] = {
      {1, 1, u'a', 0x1E}, {2, 1, u'b', 0x1E}, {3, 1, u'c', 0x4E}, {4, 1, u'd', 0xCF},
      {1, 2, 0x263A, 0x70}, {2, 2, 0x2502, 0x70}, {3, 2, u' ', 0x70},
  };
  for (const auto& e : expected) {
    const ConsoleCell cell = ConsoleCellOf(TheScreenCopy().cells[e.row - 1][e.column - 1], UsersColours);
    EXPECT_EQ(cell.character, e.character) << e.column << "," << e.row;
    EXPECT_EQ(cell.attribute, e.attribute) << e.column << "," << e.row;
  }
}

TEST(ConsoleCellsTest, ClearedCellsTakeTheColourSet) {
  UseMemoryConsole();
  SetBackground(1);
  ClearScreen();
  const ConsoleCell cell = ConsoleCellOf(TheScreenCopy().cells[24][79], 0x07);
  EXPECT_EQ(cell.character, u' ');
  EXPECT_EQ(cell.attribute, 0x17);  // the console's own grey on the blue set
}

TEST(ConsoleCellsTest, CursorSizeAndVisibilityFromScanLines) {
  const struct {
    uint8_t start, end;
    uint32_t size;
    bool visible;
  } cases[] = {
      {6, 7, 25, true},     // the PC's underline
      {0, 7, 100, true},    // a block
      {12, 13, 12, true},   // a colour card's lines, past the cell's eighth: the last line
      {0x20, 7, 100, false},
      {255, 12, 100, false},
      {5, 2, 37, true},     // an end above the start: from the start to the bottom
  };
  for (const auto& c : cases) {
    ScreenCopy screen;
    screen.cursorStart = c.start;
    screen.cursorEnd = c.end;
    const ConsoleCursor cursor = ConsoleCursorOf(screen);
    EXPECT_EQ(cursor.visible, c.visible) << int(c.start) << "-" << int(c.end);
    if (c.visible) {
      EXPECT_EQ(cursor.size, c.size) << int(c.start) << "-" << int(c.end);
    }
  }
}

}  // namespace
