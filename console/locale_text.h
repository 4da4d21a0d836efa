#pragma once
// Texts between code page 437 and the character set of the user's locale: in a UTF-8
// locale each code is its Unicode character (console/cp437.h); in any other locale only
// ASCII is shared.
#include <cstdint>

#include "short_string.h"

// Whether the locale the environment asks for (LC_ALL, LC_CTYPE, LANG) uses UTF-8.  The
// program itself goes on in the "C" locale: it works on bytes.
bool LocaleIsUtf8();

// A text as the screen shows it in the locale: every code as its character (0 and 255 as
// a blank), or in a locale that is not UTF-8 the box characters as + - | and every other
// code outside printable ASCII as '?'.
struct LocaleText {
  char bytes[3 * ShortString::Capacity + 1];  // NUL-terminated
  int length;
};
LocaleText ToLocaleText(const ShortString& text, bool utf8);

// A text given in the locale's character set, as codes.  What cannot be a code: a byte
// sequence that is not a character (in a locale that is not UTF-8, any byte from 128 up),
// and a character that code page 437 lacks.  Control characters come through as their
// codes (1 to 31, 127), for the caller to judge.
enum class LocaleTextFault : uint8_t { None, NotACharacter, OutsideCodePage };
struct CodesFromLocale {
  ShortString codes;  // the first 255
  int count;          // all of them
  LocaleTextFault fault;
};
CodesFromLocale FromLocaleText(const char* text, bool utf8);
