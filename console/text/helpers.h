#pragma once
// Small routines of both programs: the trim of edited values and the case conversions
// (ASCII letters only).  The file presence test has a header of its own (file_exists.h).
#include <cstdint>

#include "short_string.h"

// Drops trailing blanks (code 32 only), but a text of blanks keeps one.
ShortString TrimTrailingBlanks(const ShortString& text);

// A to Z become a to z; every other code is returned unchanged.
uint8_t LowerCase(uint8_t c);

// a to z become A to Z; every other code is returned unchanged.
uint8_t UpperCase(uint8_t c);
