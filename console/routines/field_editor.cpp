#include "field_editor.h"

#include "console.h"
#include "helpers.h"

namespace {

bool InAllowedSet(const ShortString& allowed, uint8_t c) {
  const uint8_t upper = UpperCase(c);
  for (int i = 0; i < allowed.length; ++i)
    if (allowed[i] == upper) return true;
  return false;
}

}  // namespace

uint8_t CaseForMode(uint8_t mode, uint8_t c) {
  switch (UpperCase(mode)) {
    case 'U': return UpperCase(c);
    case 'L': return LowerCase(c);
    default: return c;
  }
}

void RefusalBeep() {
  Tone(110);
  Pause(50);
  Silence();
  Pause(15);
}

ShortString EditField(const ShortString& initial, uint8_t echo, int16_t maxLength, uint8_t foreground,
                      uint8_t background, uint8_t mode, const ShortString& allowed) {
  SetForeground(foreground);
  SetBackground(background);
  const uint8_t editMode = UpperCase(mode);
  ShortString text = initial;
  for (;;) {
    const uint8_t c = CaseForMode(editMode, WaitKey());

    if (c == KeyBackspace && text.empty()) continue;
    if (c == KeyEscape) continue;
    if (c == KeyBackspace) {
      PutText("\b \b");
      text.DropLast();
      continue;
    }
    if (c == KeyEnter) return text;
    // Ctrl-Z marks the end of a text file: a text holding one, once written to a file,
    // would cut that file short where it stands when it is read back.
    const bool refused = (editMode == '#' && (c < '0' || c > '9')) ||
                         (!allowed.empty() && !InAllowedSet(allowed, c)) || text.length >= maxLength ||
                         c == KeyCtrlZ;
    if (refused) {
      RefusalBeep();
      continue;
    }
    text.Append(c);
    PutText(CharacterString(echo == ' ' ? c : echo));
  }
}
