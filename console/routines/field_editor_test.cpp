// The field editor on the in-memory console: the text returned, what is drawn, the refusal tones.
#include <gtest/gtest.h>

#include <vector>

#include "console.h"
#include "field_editor.h"
#include "memory_console.h"
#include "screen_copy.h"

namespace {

// Neither the first nor the last row, so a line feed typed into a field moves down without
// scrolling.
constexpr int Row = 5;

// One edit from start to end. The mode and echo are plain characters here and become uint8_t at
// the call; bells are counted apart from refusals because a stored code 7 sounds tone 0, a refused
// key tone 110.
struct EditCase {
  const char* name;
  std::string_view initial;
  int16_t maxLength;
  char mode;
  std::string_view allowed;
  char echo;
  std::vector<int> keys;  // Enter is added at the end
  std::string_view returned;
  // Trailing blanks in it check that the cells after the text are empty, for instance where a
  // backspace erased a character.
  std::string_view shown;  // row 5 from column 1 afterwards
  int refusals;
  int bells = 0;           // the plain bell of a typed code 7
};

// The length is given because a string_view made from the pointer alone would end at the first
// code 0, and extended keys put that code into the text.
std::string_view Bytes(const char* s, size_t n) { return {s, n}; }

// The order of the editor's checks decides these results. Esc, Backspace and Enter are handled
// before any refusal, so they work on a full text: with "abc" and maximum 3, x, 0 and 72 are
// refused, Esc is passed over, Backspace leaves "ab" and y fits, which makes three refusals. The
// mode's case change comes before the allowed set, and the set is searched for the upper-case
// form, so a lower-case letter in the set matches nothing.
const EditCase Cases[] = {
    {"backspace on empty neither beeps nor draws", "", 39, 'N', "", ' ', {8, 8}, "", "   ", 0},
    {"esc is ignored without a beep", "ab", 39, 'N', "", ' ', {27, 'c', 27}, "abc", "abc ", 0},
    {"backspace blanks the last character", "abc", 39, 'N', "", ' ', {8, 8, 'x'}, "ax", "ax  ", 0},
    {"enter on an untouched text keeps its trailing blanks", "ab  ", 39, 'N', "", ' ', {}, "ab  ", "ab  ", 0},
    {"a full text accepts only backspace and enter", "abc", 3, 'N', "", ' ', {'x', 27, 0, 72, 8, 'y'}, "aby",
     "aby ", 3},
    {"a text over the maximum refuses until short enough", "abcde", 3, 'N', "", ' ', {'x', 8, 'y', 8, 8, 'z'},
     "abz", "abz  ", 2},
    {"a lower-case allowed set admits no letters, digits still", "", 39, 'N', "ab1", ' ', {'a', 'A', '1', '2'}, "1",
     "1 ", 3},
    {"upper-case allowed set takes a lower-case b as typed", "", 39, 'N', "ABC", ' ', {'b', 'd'}, "b", "b ", 1},
    {"upper-case allowed set, mode U turns b into B", "", 39, 'U', "ABC", ' ', {'b'}, "B", "B ", 0},
    {"an allowed set refuses the 0 of an extended key", "", 39, 'N', "ABC", ' ', {0, 72}, "", " ", 2},
    {"digits with an asterisk echo", "", 39, '#', "", '*', {'4', 'x', '2'}, "42", "** ", 1},
    {"digits only, full text beeps on a digit", "12", 2, '#', "", ' ', {'3'}, "12", "12 ", 1},
    {"mode # refuses both codes of an extended key", "", 39, '#', "", ' ', {0, 80}, "", " ", 2},
    {"mode N takes an extended key as two characters", "", 39, 'N', "", ' ', {0, 72}, Bytes("\0H", 2),
     Bytes("\0H ", 3), 0},
    {"mode L lowers the extended code too", "", 39, 'L', "", ' ', {0, 72, 'Q'}, Bytes("\0hq", 3),
     Bytes("\0hq", 3), 0},
    {"mode U raises letters", "", 39, 'u', "", ' ', {'x', 'Y', '1'}, "XY1", "XY1", 0},
    {"one place left: the 0 is added, the code refused", "ab", 3, 'N', "", ' ', {0, 72}, Bytes("ab\0", 3),
     Bytes("ab\0", 3), 1},
    {"ctrl+G is stored and rings the bell", "", 39, 'N', "", ' ', {7, 'a'}, "\aa", "a ", 0, 1},
    {"ctrl+Z is refused", "", 39, 'N', "", ' ', {KeyCtrlZ, 'a'}, "a", "a ", 1},
};

TEST(EditField, Table) {
  for (const EditCase& c : Cases) {
    UseMemoryConsole();
    PlaceCursor(1, Row);
    // EditField doesn't draw the initial text; it expects it on the screen with the cursor right
    // after it.
    PutText(c.initial);
    for (int key : c.keys) Memory.keys.push_back(key);
    // Enter is the only key that makes EditField return.
    Memory.keys.push_back(13);
    const ShortString result = EditField(c.initial, static_cast<uint8_t>(c.echo), c.maxLength, 0, 15,
                                         static_cast<uint8_t>(c.mode), c.allowed);
    // Compared as views, so codes 0 inside the text and its trailing blanks count.
    EXPECT_EQ(result.view(), c.returned) << c.name;
    EXPECT_EQ(TextAt(1, Row, static_cast<int>(c.shown.size())), c.shown) << c.name;
    EXPECT_EQ(RefusalTones(), c.refusals) << c.name;
    EXPECT_EQ(static_cast<int>(std::count(Memory.tones.begin(), Memory.tones.end(), 0)), c.bells) << c.name;
    EXPECT_TRUE(Memory.keys.empty()) << c.name << ": Enter must end the edit";
  }
}

// Backspace stops at the field's start, never walks back over what stands before it: the
// table's fields start at column 1, where a backspace could not move anyway, so here the
// field stands where the form's values do, after a label.
TEST(EditField, BackspaceStopsAtTheStartOfAFieldAfterALabel) {
  const struct {
    const char* name;
    std::string_view initial;
    std::vector<int> keys;
  } cases[] = {
      {"on an empty value", "", {8, 8, 8}},
      {"past the last character", "ab", {8, 8, 8, 8}},
  };
  // The label is 12 characters long and starts at column 29, so it ends at 40 and the value begins
  // at 41.
  constexpr int FieldColumn = 41;
  for (const auto& c : cases) {
    UseMemoryConsole();
    PlaceCursor(FieldColumn - 12, Row);
    PutText("Sysop Name: ");
    PutText(c.initial);
    for (int key : c.keys) Memory.keys.push_back(key);
    Memory.keys.push_back(13);
    EditField(c.initial, ' ', 39, 0, 15, 'N', "");
    // For "ab" the first two backspaces take the cursor from 43 to 41, and the other two must draw
    // nothing. One step too many would leave it at 40, on the label's last blank.
    EXPECT_EQ(TheScreenCopy().cursorColumn, FieldColumn) << c.name;
    TypeKeys({'x', 13});
    // A second edit from where the first left the cursor: the x must land in column 41 with the
    // label whole. The 14 cells compared are the label, the x and a blank, which is where b stood
    // in the second case.
    EXPECT_EQ(EditField("", ' ', 39, 0, 15, 'N', "").view(), "x") << c.name;
    EXPECT_EQ(TextAt(FieldColumn - 12, Row, 14), "Sysop Name: x ") << c.name;
  }
}

TEST(EditField, RefusalIsALowToneAndTwoPauses) {
  UseMemoryConsole();
  TypeKeys({'x', 13});
  // With a maximum of 0 even an empty text is full, so the x is refused, while Enter still ends
  // the edit.
  EditField("", ' ', 0, 0, 15, 'N', "");
  EXPECT_EQ(Memory.tones, std::vector<int>{110});
  EXPECT_EQ(Memory.pauses, (std::vector<int>{50, 15}));
}

// Code 10 is not among the refused codes: it is appended like a character, but drawing it moves
// the cursor to the next row in the same column, so z lands at column 10 of row 6.
TEST(EditField, CtrlJIsStoredAndMovesTheCursorDown) {
  UseMemoryConsole();
  PlaceCursor(10, Row);
  TypeKeys({10, 'z', 13});
  EXPECT_EQ(EditField("", ' ', 39, 0, 15, 'N', "").view(), "\nz");
  EXPECT_EQ(TextAt(10, Row + 1, 1), "z");
}

TEST(EditField, DrawsInTheColoursItWasGivenAndKeepsThem) {
  UseMemoryConsole();
  PlaceCursor(41, Row);
  TypeKeys({'q', 13});
  EditField("", ' ', 39, 0, 15, 'N', "");
  // Background 15 keeps only its low three bits, 7, so foreground 0 on it gives 0x70. Index 40 is
  // column 41.
  EXPECT_EQ(TheScreenCopy().cells[Row - 1][40].attribute, 0x70) << "black on light grey";
  // EditField doesn't put the earlier colours back; a caller that wants others must set them.
  EXPECT_EQ(TheTextAttribute(), 0x70);
}

}  // namespace
