#pragma once
// Texts between code page 437 and the character set of the user's locale: in a UTF-8
// locale each code is its Unicode character (console/cp437.h); in any other locale each
// code the locale's character set has, through the C library's conversion.
#include <cstdint>

#include "short_string.h"

// Whether the locale the environment asks for (LC_ALL, LC_CTYPE, LANG) uses UTF-8.  When
// it does not, what its character set has of code page 437 is read too (LocaleCharacters).
// The program itself goes on in the "C" locale: it works on bytes.
bool LocaleIsUtf8();

// What the character set of a locale that is not UTF-8 has of code page 437, as the C
// library converts it (wcrtomb, mbrtowc); empty until LocaleIsUtf8 has read it, and in the
// "C" locale, which has ASCII alone.  Never a control byte for a character: a code whose
// character the set lacks has no bytes.
struct LocaleCharacters {
  uint8_t length[256];     // of each code's bytes; 0: the set lacks the character
  uint8_t bytes[256][3];
  // In a character set of one byte a character: each byte's code (0: code page 437 lacks
  // it), and whether it is a character of the set at all.
  uint8_t codeOfByte[256];
  bool byteIsCharacter[256];
  bool multibyte;  // a character may take more than one byte (the tables above are empty)
  uint32_t reads;  // how often it was read: what was made from it is made again when it changes
};
const LocaleCharacters& TheLocaleCharacters();

// A text given in the locale's character set, as codes.  What cannot be a code: a byte
// sequence that is not a character of the set (in the "C" locale, any byte from 128 up),
// and a character that code page 437 lacks.  Control characters come through as their
// codes (1 to 31, 127), for the caller to judge.
enum class LocaleTextFault : uint8_t { None, NotACharacter, OutsideCodePage };
struct CodesFromLocale {
  ShortString codes;  // the first 255
  int count;          // all of them
  LocaleTextFault fault;
};
CodesFromLocale FromLocaleText(const char* text, bool utf8);
