#pragma once
// Small routines of both programs: the file presence test, the trim of edited values
// and the case conversions (ASCII letters only).  The presence test lives beside the
// file layer it searches with (file_exists.cpp); the rest in helpers.cpp.
#include <cstdint>

#include "short_string.h"

// True when an ordinary file matches the name (case-insensitive, * and ? in the last
// component, only the first 79 characters used).  Never an error.
bool FileExists(const ShortString& name);

// Drops trailing blanks (code 32 only), but a text of blanks keeps one.
ShortString TrimTrailingBlanks(const ShortString& text);

// A to Z become a to z; every other code is returned unchanged.
uint8_t LowerCase(uint8_t c);

// a to z become A to Z; every other code is returned unchanged.
uint8_t UpperCase(uint8_t c);
