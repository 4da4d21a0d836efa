#include "configure_program.h"

#include "config_file.h"
#include "configure_form.h"
#include "console.h"
#include "field_editor.h"
#include "helpers.h"
#include "yes_no_question.h"

namespace {

constexpr uint8_t EchoAsTyped = ' ';  // the editor draws each accepted character itself

void MoveHighlight(int& current, int field, const FieldValues& values) {
  UnmarkField(current, values[current]);
  current = field;
  MarkField(current, values[current]);
}

// The editor on the field's value, in the highlight's colours; the row keeps what the
// editor drew, and the value is stored without its trailing blanks.
void EditCurrentField(int field, ShortString& value) {
  const FieldSpec& entry = FieldTable[field];
  ShowCursor();
  // The column is a byte: a value of 216 characters or more wraps it back onto the screen.
  PlaceCursor(static_cast<uint8_t>(ValueColumn + value.length), entry.row);
  const ShortString text = EditField(value, EchoAsTyped, entry.maxLength, HighlightForeground,
                                     HighlightBackground, entry.mode, entry.allowed);
  value = TrimTrailingBlanks(text);
  PlaceCursor(BoxEdgeColumn, entry.row);
  HideCursor();
}

// Moves the highlight and edits until Esc.
void BrowseForm(FieldValues& values) {
  constexpr int First = 0, Last = FieldCount - 1;
  int current = First;
  KeyCode key;
  do {
    key = WaitKey();
    const bool extended = key == 0;
    if (extended) {
      key = WaitKey();
      switch (key) {
        case KeyUp: MoveHighlight(current, current == First ? Last : current - 1, values); break;
        case KeyDown: MoveHighlight(current, current == Last ? First : current + 1, values); break;
        case KeyHome:
        case KeyPageUp: MoveHighlight(current, First, values); break;
        case KeyEnd:
        case KeyPageDown: MoveHighlight(current, Last, values); break;
        default: break;
      }
    }
    // The Enter and Esc tests look at the extended code too, as the form always has; no
    // key the terminal sends has 13 or 27 as its extended code.
    if (key == KeyEnter) EditCurrentField(current, values[current]);
    if (key == KeyCtrlL && !extended) RedrawScreen();
    // Every turn ends on a black background, so that the save question after Esc, which
    // sets only its foreground, is drawn on black whatever was drawn last.
    SetBackground(Black);
  } while (key != KeyEscape);
}

}  // namespace

void RunConfigure() {
  SetBreakChecking(false);
  if (!ConfigurationFilePresent()) WriteDefaultConfiguration();
  RemoveLeftoverSaves();
  const FieldValues loaded = LoadConfiguration();
  FieldValues values = loaded;
  DrawConfigurationForm(values);
  BrowseForm(values);

  PlaceCursor(1, 23);
  SetForeground(White);
  PutText("                                                   ");
  PlaceCursor(1, 23);
  PutText("Do you wish to Save & Exit? (Y/N) ->");
  ShowCursor();
  // The two ends clear in different colours, as this form always has: Y sets the
  // console's usual light grey first, N clears in the question's white.  The console's
  // copy keeps that colour; a terminal is given back cleared in its own colours either way.
  if (WaitYesOrNo() == 'N') {
    ShowCursor();
    ClearScreen();
    EndProgram(0);
  }
  MergeWithTheFile(values, loaded);
  SaveConfiguration(values);
  SetForeground(LightGrey);
  ClearScreen();
  ShowCursor();
  EndProgram(0);
}
