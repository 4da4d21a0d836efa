#include "configure_program.h"

#include "config_file.h"
#include "configure_form.h"
#include "console.h"
#include "field_editor.h"
#include "helpers.h"

namespace {

constexpr KeyCode KeyCtrlL = 12;

int CurrentField = 1;
KeyCode Key = 0;

void MoveHighlight(int field) {
  UnmarkField(CurrentField);
  CurrentField = field;
  MarkField(CurrentField);
}

void EditCurrentField() {
  const FieldSpec& entry = FieldTable[CurrentField];
  ShowCursor();
  // The column is a byte: a value of 216 characters or more wraps it back onto the screen.
  PlaceCursor(static_cast<uint8_t>(41 + FieldValues[CurrentField].length), entry.row);
  const ShortString text = EditField(FieldValues[CurrentField], ' ', entry.maxLength, 0, 15, entry.mode, entry.allowed);
  FieldValues[CurrentField] = TrimTrailingBlanks(text);
  PlaceCursor(80, entry.row);
  HideCursor();
}

void BrowseForm() {
  do {
    Key = WaitKey();
    const bool extended = Key == 0;
    if (extended) {
      Key = WaitKey();
      switch (Key) {
        case KeyUp: MoveHighlight(CurrentField == 1 ? FieldCount : CurrentField - 1); break;
        case KeyDown: MoveHighlight(CurrentField == FieldCount ? 1 : CurrentField + 1); break;
        case KeyHome:
        case KeyPageUp: MoveHighlight(1); break;
        case KeyEnd:
        case KeyPageDown: MoveHighlight(FieldCount); break;
        default: break;
      }
    }
    if (Key == KeyEnter) EditCurrentField();
    if (Key == KeyCtrlL && !extended) RedrawScreen();
    SetBackground(0);
  } while (Key != KeyEscape);
}

// Y or N, in either case; every other key, the extended code after a 0 included, is dropped.
KeyCode AskYesNo() {
  for (;;) {
    const KeyCode answer = UpperCase(WaitKey());
    if (answer == 'Y' || answer == 'N') return answer;
  }
}

}  // namespace

void RunConfigure() {
  SetBreakChecking(false);
  FillFieldTable();
  if (!FileExists("tarnwick.cfg")) WriteDefaultConfiguration();
  LoadConfiguration();
  CurrentField = 1;
  DrawConfigurationForm();
  BrowseForm();

  PlaceCursor(1, 23);
  SetForeground(15);
  PutText("                                                   ");
  PlaceCursor(1, 23);
  PutText("Do you wish to Save & Exit? (Y/N) ->");
  ShowCursor();
  if (AskYesNo() == 'N') {
    ShowCursor();
    ClearScreen();
    EndProgram(0);
  }
  SaveConfiguration();
  SetForeground(7);
  ClearScreen();
  ShowCursor();
  EndProgram(0);
}
