// The console routines on the in-memory device: the screen copy is what the user sees.
#include <gtest/gtest.h>

#include "console.h"
#include "memory_console.h"
#include "screen_copy.h"

namespace {

// SetUp installs the in-memory device afresh before each test, so colours, cursor and tones from
// one test don't reach the next.
class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override { UseMemoryConsole(); }
  // Takes column first and both 1-based, while the array is [row][column] from 0: At(80, 24) reads
  // cells[23][79]. Nothing checks the range, so callers must stay within 80x25.
  static const Cell& At(int column, int row) { return TheScreenCopy().cells[row - 1][column - 1]; }
  static std::pair<int, int> Cursor() { return {TheScreenCopy().cursorColumn, TheScreenCopy().cursorRow}; }
};

TEST_F(ConsoleTest, StartsLightGreyOnBlackInTheTerminalsOwnColours) {
  EXPECT_EQ(TheTextAttribute(), 7);
  EXPECT_EQ(TheTextMarks(), MarkOwnForeground | MarkOwnBackground);
  EXPECT_EQ(At(1, 1).marks & MarkTouched, 0) << "nothing drawn yet";
}

// Only codes 7, 8, 10 and 13 act; any other code fills a cell and moves the cursor. In "a\nb" from
// column 10, the a leaves the cursor at 11, the line feed keeps that column, and b lands at (11,
// 4), so the cursor ends at (12, 4).
TEST_F(ConsoleTest, ControlCodesInPutText) {
  const struct {
    const char* name;
    std::string_view text;
    int column, row;  // placed before the text
    std::pair<int, int> cursorAfter;
    std::string_view drawnAtStart;  // what the cells from the start position hold afterwards
    int bells;
  } cases[] = {
      {"bell draws nothing", "a\ab", 10, 3, {12, 3}, "ab", 1},
      {"backspace moves left, erases nothing", "ab\b", 10, 3, {11, 3}, "ab", 0},
      {"backspace in column 1 stays", "\b\bx", 1, 3, {2, 3}, "x", 0},
      {"line feed goes down, same column", "a\nb", 10, 3, {12, 4}, "a", 0},
      {"carriage return to column 1", "abc\r", 10, 3, {1, 3}, "abc", 0},
      {"code 0 and other controls are glyphs", std::string_view("\0\x1b\x1a\x0c", 4), 10, 3, {14, 3},
       std::string_view("\0\x1b\x1a\x0c", 4), 0},
  };
  for (const auto& c : cases) {
    // A fresh console for each case, because the tone count below must hold this case's bells
    // alone.
    UseMemoryConsole();
    PlaceCursor(static_cast<uint8_t>(c.column), static_cast<uint8_t>(c.row));
    PutText(c.text);
    EXPECT_EQ(Cursor(), c.cursorAfter) << c.name;
    EXPECT_EQ(TextAt(c.column, c.row, static_cast<int>(c.drawnAtStart.size())), c.drawnAtStart) << c.name;
    EXPECT_EQ(static_cast<int>(Memory.tones.size()), c.bells) << c.name;
  }
}

// The x fills column 79 and the y column 80; the column then becomes 81, which DrawCharacter turns
// at once into column 1 of the next row. The cursor thus never rests past column 80.
TEST_F(ConsoleTest, DrawingInColumn80WrapsAtOnce) {
  PlaceCursor(79, 4);
  PutText("xy");
  EXPECT_EQ(Cursor(), std::make_pair(1, 5));
  EXPECT_EQ(At(80, 4).character, 'y');
}

// The z in (80, 25) wraps and feeds a line on the last row, so every row moves up one: "top" is
// lost, "second" goes from row 2 to row 1 and z to row 24. The background is set first because
// ScrollUp fills the new row with the current attribute: 1 << 4 with foreground 7 is 0x17.
TEST_F(ConsoleTest, DrawingInTheLastCellScrollsAtOnce) {
  SetBackground(1);
  PlaceCursor(1, 1);
  PutText("top");
  PlaceCursor(1, 2);
  PutText("second");
  PlaceCursor(80, 25);
  PutText("z");
  EXPECT_EQ(Cursor(), std::make_pair(1, 25));
  EXPECT_EQ(TextAt(1, 1, 6), "second");
  EXPECT_EQ(At(80, 24).character, 'z');
  EXPECT_EQ(At(1, 25).character, ' ');
  EXPECT_EQ(At(1, 25).attribute, 0x17) << "the new row is blank in the attribute";
}

TEST_F(ConsoleTest, PutLineEndsTheLineAndScrollsOnTheLastRow) {
  PlaceCursor(5, 24);
  PutLine("a");
  EXPECT_EQ(Cursor(), std::make_pair(1, 25));
  // The first line end only moved from row 24 to row 25; this one scrolls, which takes "a" from
  // row 24 to 23 and "b" from row 25 to 24.
  PutLine("b");
  EXPECT_EQ(Cursor(), std::make_pair(1, 25));
  EXPECT_EQ(TextAt(5, 23, 1), "a");
  EXPECT_EQ(TextAt(1, 24, 1), "b");
}

// A foreground call replaces bits 0-3 and the blink bit: 20 on 0x17 keeps 0x10, adds 4 and sets
// 0x80, giving 0x94. A background call replaces bits 4-6 alone, from the colour's low three bits:
// 2 on 0x9F gives 0xAF with blink kept, and 8 counts as 0.
TEST_F(ConsoleTest, ColourBits) {
  const struct {
    uint8_t before;
    bool foreground;
    uint8_t colour, after;
  } cases[] = {
      {0x07, true, 15, 0x0F},  {0x8F, true, 3, 0x03},    {0x17, true, 20, 0x94}, {0x17, true, 31, 0x9F},
      {0x07, false, 1, 0x17},  {0x07, false, 15, 0x77}, {0x9F, false, 2, 0xAF},  {0x7F, false, 8, 0x0F},
  };
  for (const auto& c : cases) {
    SetBackground(static_cast<uint8_t>((c.before >> 4) & 7));
    // Blink can only be set through a foreground above 15, so 16 is added for it: 0x9F needs
    // background 1 and foreground 31. The two calls together replace all eight bits, so nothing is
    // left from the case before.
    SetForeground(static_cast<uint8_t>((c.before & 15) | ((c.before & 0x80) ? 16 : 0)));
    ASSERT_EQ(TheTextAttribute(), c.before);
    if (c.foreground)
      SetForeground(c.colour);
    else
      SetBackground(c.colour);
    EXPECT_EQ(TheTextAttribute(), c.after) << int(c.before) << (c.foreground ? " fg " : " bg ") << int(c.colour);
  }
}

TEST_F(ConsoleTest, SettingAColourHalfEndsTheTerminalsOwnColourForThatHalf) {
  // Background 0 leaves the attribute at 7 as before; only the mark tells a chosen black from the
  // terminal's own background.
  SetBackground(0);
  EXPECT_EQ(TheTextMarks(), MarkOwnForeground);
  PutText("a");
  EXPECT_EQ(At(1, 1).marks, MarkOwnForeground | MarkTouched);
  SetForeground(7);
  EXPECT_EQ(TheTextMarks(), 0);
}

TEST_F(ConsoleTest, PlaceCursorOffTheScreenIsIgnored) {
  PlaceCursor(7, 9);
  for (auto [column, row] : {std::pair{0, 5}, {81, 5}, {5, 0}, {5, 26}, {255, 255}}) {
    // One bad coordinate drops the whole call: for (5, 0) the valid column 5 is not taken either.
    PlaceCursor(static_cast<uint8_t>(column), static_cast<uint8_t>(row));
    EXPECT_EQ(Cursor(), std::make_pair(7, 9)) << column << "," << row;
  }
  PlaceCursor(80, 25);
  EXPECT_EQ(Cursor(), std::make_pair(80, 25));
}

TEST_F(ConsoleTest, ClearScreenBlanksInTheAttributeAndHomesTheCursor) {
  PutText("junk");
  SetBackground(4);
  ClearScreen();
  EXPECT_EQ(Cursor(), std::make_pair(1, 1));
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column) {
      // ASSERT stops at the first wrong cell rather than reporting up to 2000 of them.
      ASSERT_EQ(At(column, row).character, ' ');
      ASSERT_EQ(At(column, row).attribute, 0x47);
    }
}

TEST_F(ConsoleTest, ExtendedKeyArrivesAsZeroThenItsCode) {
  // Each WaitKey hands out one code, so the extended key takes two calls. The 3 comes back as a
  // key because only DeviceBreak or a recorded break ends the program.
  TypeKeys({'a', 0, KeyUp, 3});
  EXPECT_EQ(WaitKey(), 'a');
  EXPECT_EQ(WaitKey(), 0);
  EXPECT_EQ(WaitKey(), KeyUp);
  EXPECT_EQ(WaitKey(), KeyCtrlC) << "Ctrl+C is an ordinary key";
}

TEST_F(ConsoleTest, BreakKeyWithCheckingOnEndsAtTheNextKeyRead) {
  TypeKeys({ScriptedBreak, 'y'});
  PlaceCursor(1, 3);
  PutText("Continue? ");
  // The memory device's end throws ProgramEnded instead of leaving the process, so the screen and
  // the keys can still be examined after the break.
  const ProgramEnded end = EndOf([] { WaitKey(); });
  EXPECT_EQ(end.status, 255) << "the break must end the program";
  EXPECT_EQ(end.report, "");
  EXPECT_EQ(TextAt(1, 3, 12), "Continue? ^C");
  EXPECT_EQ(Cursor(), std::make_pair(1, 4)) << "a line end after the ^C";
  EXPECT_TRUE(Memory.keys.empty()) << "typed-ahead keys are discarded";
}

// PutText looks for a break only once its whole text is drawn, so "abc" is complete before the
// "^C".
TEST_F(ConsoleTest, BreakRecordedWhileDrawingEndsAfterThePutText) {
  Memory.breakRecorded = true;
  EXPECT_THROW(PutText("abc"), ProgramEnded);
  EXPECT_EQ(TextAt(1, 1, 5), "abc^C");
}

TEST_F(ConsoleTest, BreakKeyWithCheckingOffIsCode3) {
  SetBreakChecking(false);
  TypeKeys({'a', ScriptedBreak, 'b'});
  // With checking off, even a break already recorded must not be acted on, so the PutText below
  // returns normally.
  Memory.breakRecorded = true;
  PutText("drawn");
  EXPECT_EQ(WaitKey(), 'a');
  EXPECT_EQ(WaitKey(), 3);
  EXPECT_EQ(WaitKey(), 'b');
}

}  // namespace
