#pragma once
// The one-line text entry: edits a text already drawn, with the cursor right after it.
#include <cstdint>

#include "short_string.h"

// Takes keys until Enter, growing or shortening the text at its end.  Mode "#" takes
// digits only, "U" turns a-z to upper case, "L" A-Z to lower case (case-insensitive);
// a non-empty allowed set admits only characters whose upper-case form is in it; a
// blank echo draws each character as it is, any other echo draws that instead.
ShortString EditField(const ShortString& initial, uint8_t echo, int16_t maxLength, uint8_t foreground,
                      uint8_t background, uint8_t mode, const ShortString& allowed);

// A typed character as the editor's mode takes it: "U" turns a-z to upper case, "L" A-Z
// to lower case (the mode letter in either case); any other mode leaves it.
uint8_t CaseForMode(uint8_t mode, uint8_t c);

// The short low tone of a refused key.
void RefusalBeep();
