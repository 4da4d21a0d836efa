#include "configure_form.h"

#include "config_file.h"
#include "console.h"

FieldSpec FieldTable[FieldCount + 1];

namespace {

constexpr uint8_t White = 15, Black = 0, Blue = 1, LightGrey = 15;  // 15 as a background shows light grey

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

void FillFieldTable() {
  FieldTable[1] = {"Sysops Name                          : ", 6, 39, 'N', ""};
  FieldTable[2] = {"BBS Name                             : ", 7, 39, 'N', ""};
  FieldTable[3] = {"Path And Name To Dorinfo1.Def        : ", 8, 39, 'U', ""};
}

void DrawFieldRow(int field) {
  const FieldSpec& entry = FieldTable[field];
  const ShortString& value = FieldValues[field];
  PlaceCursor(2, entry.row);
  PutText(entry.label);
  PutText(value);
  ShortString padding;
  for (int i = value.length; i < 39; ++i) padding.Append(' ');
  PutText(padding);
}

void MarkField(int field) {
  SetForeground(Black);
  SetBackground(LightGrey);
  DrawFieldRow(field);
}

void UnmarkField(int field) {
  SetForeground(White);
  SetBackground(Blue);
  DrawFieldRow(field);
}

void ShowCursor() { SetCursorShape(12, 13); }
void HideCursor() { SetCursorShape(255, 12); }

void DrawConfigurationForm() {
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
  PutText(BoxLine(218, 196, 191));
  for (int k = 1; k <= FieldCount; ++k) PutText(FieldBoxLine(FieldTable[k]));
  PutText(BoxLine(192, 196, 217));
  for (int k = 1; k <= FieldCount; ++k) {
    PlaceCursor(41, FieldTable[k].row);
    PutText(FieldValues[k]);
  }
  SetBackground(Black);
  PlaceCursor(1, 25);
  PutText("      Varnholt Config - Quennick - Esc. To Exit & Save");
  MarkField(1);
}
