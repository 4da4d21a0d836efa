#pragma once
// Texts shown in the locale's character set with the glyphs the renderer sends: what a
// command line prints of a value is what the form shows of it.
#include "short_string.h"

// A text as the screen shows it in the locale: every code as its character (0 and 255 as
// a blank), or in a locale that is not UTF-8 each code its character set has as it has it,
// the box characters it lacks as + - | and every other code outside printable ASCII as '?'.
struct LocaleText {
  char bytes[3 * ShortString::Capacity + 1];  // NUL-terminated
  int length;
};
LocaleText ToLocaleText(const ShortString& text, bool utf8);
