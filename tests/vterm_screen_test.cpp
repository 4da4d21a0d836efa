// The libvterm screen that terminal tests read: what it reports must be what the bytes drew.
#include "vterm_screen.h"

#include <gtest/gtest.h>

// Escape sequences are fed to a terminal of 3 rows by 10 columns, and the state it reports is
// compared with what they should have drawn. The constructor takes rows first, the cell readers
// column first, counting from 1. Successive feeds continue on the same terminal, so later checks
// build on earlier bytes.
TEST(VtermScreen, ReadsIndexedColoursBlinkAndDefaults) {
  VtermScreen term(3, 10);
  // Blue is set before the erase, so blank cells take background 4. Codes 37, 90 and 97 give
  // colours 7, 8 and 15.
  term.Feed("\x1b[44m\x1b[2J\x1b[H\x1b[37;5mA\x1b[90;25mB\x1b[97mC\x1b[39;49mD");
  EXPECT_EQ(term.ForegroundAt(1, 1), 7);
  EXPECT_TRUE(term.BlinkAt(1, 1));
  EXPECT_EQ(term.BackgroundAt(1, 1), 4);
  EXPECT_EQ(term.ForegroundAt(2, 1), 8);
  EXPECT_FALSE(term.BlinkAt(2, 1));
  EXPECT_EQ(term.ForegroundAt(3, 1), 15);
  EXPECT_EQ(term.ForegroundAt(4, 1), DefaultColour);
  EXPECT_EQ(term.BackgroundAt(4, 1), DefaultColour);
  EXPECT_EQ(term.BackgroundAt(9, 3), 4);  // erased in the colour set
  EXPECT_FALSE(term.OtherAttributesAt(1, 1));
  // Bold and reverse count as other attributes; the blink of the first cell does not.
  term.Feed("\x1b[1;7mE");
  EXPECT_TRUE(term.OtherAttributesAt(5, 1));
}

TEST(VtermScreen, ReadsTextAndCursor) {
  VtermScreen term(3, 10);
  term.Feed("\x1b[2;3H\xe2\x94\x8c\xe2\x94\x80x");
  EXPECT_EQ(term.CharAt(3, 2), 0x250Cu);
  EXPECT_EQ(term.CharAt(1, 2), 32u);
  // Each box character takes three bytes but one cell: 2 blanks, 3 characters and 5 blanks fill
  // the 10 columns.
  EXPECT_EQ(term.RowText(2), "  \xe2\x94\x8c\xe2\x94\x80x     ");
  EXPECT_EQ(term.CursorColumn(), 6);
  EXPECT_EQ(term.CursorRow(), 2);
}

TEST(VtermScreen, ReportsCursorVisibilityShapeBellsAndScrolls) {
  VtermScreen term(3, 10);
  EXPECT_TRUE(term.CursorVisible());
  term.Feed("\x1b[?25l");
  EXPECT_FALSE(term.CursorVisible());
  term.Feed("\x1b[?25h\x1b[3 q");
  EXPECT_TRUE(term.CursorVisible());
  // Shape request 3 is a blinking underline, which libvterm reports as shape 2 plus a separate
  // blink flag.
  EXPECT_EQ(term.CursorShape(), 2);
  EXPECT_TRUE(term.CursorBlinking());
  term.Feed("\x07\x07");
  EXPECT_EQ(term.Bells(), 2);
  term.Feed("\x1b[3;1H0123456789");  // the last cell: pending wrap, no scroll yet
  EXPECT_EQ(term.ScrolledLines(), 0);
  term.Feed("\n");
  EXPECT_EQ(term.ScrolledLines(), 1);
}

TEST(VtermScreen, ThrowsOutsideTheTerminal) {
  VtermScreen term(3, 10);
  EXPECT_THROW(term.CharAt(11, 1), std::out_of_range);
  EXPECT_THROW(term.CharAt(1, 0), std::out_of_range);
}
