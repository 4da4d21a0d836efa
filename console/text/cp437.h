#pragma once
// Code page 437 and Unicode.
#include <cstdint>

extern const uint16_t Cp437ToUnicode[256];

// The code page 437 code of a character typed as Unicode: 32 to 126 and 128 to 254;
// 0 when it has none (the glyphs of 1 to 31 and 127 are never keys).
uint8_t UnicodeToCp437(uint32_t codePoint);
