#pragma once
// How each code page 437 code is sent: the glyph the renderer chooses for it, made once
// from the output character set and the locale's set.
#include <cstdint>

#include "locale_text.h"
#include "terminal_traits.h"

struct Glyph {
  uint8_t bytes[4];
  uint8_t length;
  uint8_t sameAs;    // the lowest code sent exactly like this one
  bool blank;        // shows as an empty cell
  bool lineDrawing;  // its byte means the glyph only with DEC Special Graphics in G0
};

struct GlyphTable {
  Glyph glyphs[256];
};
GlyphTable MakeGlyphTable(OutputCharset charset, const LocaleCharset& locale);

// The profile's table, or where it has none the charset's own with no locale beyond ASCII.
const Glyph& GlyphOf(uint8_t code, const TerminalProfile& profile);
