#pragma once
// Code page 437 and Unicode.
#include <cstdint>

extern const uint16_t Cp437ToUnicode[256];

// The code page 437 code of a character typed as Unicode: 32 to 126 and 128 to 254;
// 0 when it has none (the glyphs of 1 to 31 and 127 are never keys).
uint8_t UnicodeToCp437(uint32_t codePoint);

// Codes 179 to 218 are the box characters, single and double.
inline bool IsBoxCharacter(uint8_t code) { return code >= 179 && code <= 218; }

// A code as plain ASCII shows it: itself from 32 to 126, a box character as + - or |,
// anything else '?'.
char AsciiFormOf(uint8_t code);
