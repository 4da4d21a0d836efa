/*
 * Draws the configuration screen and redraws single field rows in marked or unmarked colours.
 * Colours and cursor position are console state that stays set between calls, so each step relies
 * on what was set before it.
 */
#include "configure_form.h"

#include "console.h"

namespace {

// The cells from the value's first column up to, but not including, the right edge.
constexpr int ValueWidth = BoxEdgeColumn - ValueColumn;

// A box line: the left edge, 78 times the middle, the right edge.
ShortString BoxLine(uint8_t left, uint8_t middle, uint8_t right) {
  ShortString line;
  line.Append(left);
  for (int i = 0; i < 78; ++i) line.Append(middle);
  line.Append(right);
  return line;
}

// A field's line of the box: the edge, the first 38 characters of the label, 40 blanks, the edge.
ShortString FieldBoxLine(const FieldSpec& field) {
  ShortString line;
  line.Append(179);
  for (int i = 0; i < 38; ++i) line.Append(field.label[i]);
  for (int i = 0; i < 40; ++i) line.Append(' ');
  line.Append(179);
  return line;
}

}  // namespace

void DrawFieldRow(int field, const ShortString& value) {
  const FieldSpec& entry = FieldTable[field];
  PlaceCursor(2, entry.row);
  PutText(entry.label);
  PutText(value);
  // Blanks up to the edge wipe out what a longer earlier value left, and carry the row's colours
  // across.
  ShortString padding;
  for (int i = value.length; i < ValueWidth; ++i) padding.Append(' ');
  PutText(padding);
}

void MarkField(int field, const ShortString& value) {
  SetForeground(HighlightForeground);
  SetBackground(HighlightBackground);
  DrawFieldRow(field, value);
}

void UnmarkField(int field, const ShortString& value) {
  SetForeground(White);
  SetBackground(Blue);
  DrawFieldRow(field, value);
}

void ShowCursor() { SetCursorShape(12, 13); }
void HideCursor() { SetCursorShape(255, 12); }

void DrawConfigurationForm(const FieldValues& values) {
  // Set before the clearing, which fills the screen with the current background.
  SetBackground(Black);
  ClearScreen();
  HideCursor();
  PlaceCursor(22, 1);
  SetForeground(White);
  PutLine("Configuration for Varnholt");
  PlaceCursor(22, 2);
  PutLine("-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-");
  PlaceCursor(1, 5);
  SetBackground(Blue);
  // Box lines are 80 characters and no line end is sent: the next one starts a row lower because
  // the cursor wraps.
  PutText(BoxLine(218, 196, 191));
  for (const FieldSpec& field : FieldTable) PutText(FieldBoxLine(field));
  PutText(BoxLine(192, 196, 217));
  for (int k = 0; k < FieldCount; ++k) {
    PlaceCursor(ValueColumn, FieldTable[k].row);
    PutText(values[k]);
  }
  SetBackground(Black);
  PlaceCursor(1, 25);
  PutText("      Varnholt Config - Quennick - Esc. To Exit & Save");
  // Comes last and leaves the highlight colours set.
  MarkField(0, values[0]);
}
