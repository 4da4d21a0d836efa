#pragma once
// The character set of the user's locale, read once at start and handed on as a value, and
// texts between it and code page 437: in a UTF-8 locale each code is its Unicode character
// (console/cp437.h); in any other each code the set has, through the C library's conversion.
// Characters only: nothing here knows of a screen or a terminal.
#include <cstdint>

#include "short_string.h"
#include "utf8.h"

enum class LocaleSet : uint8_t {
  Utf8,
  Ascii,      // the "C" locale, or a set that has nothing beyond ASCII
  OneByte,    // ISO-8859-1, KOI8-R, CP1252...: a byte a character
  MultiByte,  // EUC-JP, BIG5, GB18030...: a character may take more than one byte
};

// What a set other than UTF-8 has of code page 437, as the C library converts it (wcrtomb,
// mbrtowc).  A character is taken as lacking where its bytes hold a control byte (below 32,
// 127), or in a set of one byte a character where it stands from 128 to 159, which
// terminals take as control codes (KOI8-R's box, CP1252's ƒ).  A multi-byte set's character
// whose lead or trail byte falls there (GB18030's Ç is 81 30 86 30) is kept for the texts
// given and printed, and marked: the screen never sends it.
struct LocaleCharset {
  LocaleSet set = LocaleSet::Ascii;
  uint8_t length[256] = {};  // of each code's bytes; 0: the set lacks the character
  uint8_t bytes[256][4] = {};
  bool holdsC1[256] = {};    // its bytes hold one from 128 to 159
  // OneByte: each byte's code (0: code page 437 lacks it), and whether it is a character.
  uint8_t codeOfByte[256] = {};
  bool byteIsCharacter[256] = {};
  void* library = nullptr;  // MultiByte: the C library's locale, for reading a character
};

// The set of the locale the environment names (LC_ALL, LC_CTYPE, LANG, first one set).  The
// process's own locale is never changed: the program works on bytes.  A name that says UTF-8
// (or C, POSIX) is taken at its word, so that no locale tables are loaded for it.
LocaleCharset ReadLocaleCharset();
// The sets the programs know without a locale, for runs and tests that read none.
LocaleCharset Utf8Charset();
LocaleCharset AsciiCharset();

// A character of a MultiByte set read a byte at a time (Utf8Step as for UTF-8: Character
// sets codePoint).  Refused: the half-read character is dropped and the byte is not taken.
struct LocaleReader {
  unsigned char state[128] = {};  // the C library's mbstate_t, kept opaque here
  uint8_t taken = 0;
};
Utf8Step ReadLocaleByte(const LocaleCharset& charset, LocaleReader& reader, uint8_t byte, uint32_t& codePoint);

// A text as the locale shows it: every code as its character (0 and 255 as a blank), or in
// a set that is not UTF-8 each code it has as it has it, and every other code in its ASCII
// form (cp437.h: the box characters as + - |, the rest '?').
struct LocaleText {
  char bytes[4 * ShortString::Capacity + 1];  // NUL-terminated
  int length;
};
LocaleText ToLocaleText(const ShortString& text, const LocaleCharset& charset);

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
CodesFromLocale FromLocaleText(const char* text, const LocaleCharset& charset);
