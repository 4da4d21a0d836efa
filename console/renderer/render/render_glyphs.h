#pragma once
// How each code page 437 code is sent in each output character set.
#include <cstdint>

#include "terminal_traits.h"

struct Glyph {
  uint8_t bytes[3];
  uint8_t length;
  uint8_t sameAs;      // the lowest code sent exactly like this one
  bool blank;          // shows as an empty cell
  bool lineDrawing;    // its byte means the glyph only with DEC Special Graphics in G0
  bool needsAsciiSet;  // its byte is one that DEC Special Graphics would change (95-126)
};

const Glyph& GlyphOf(uint8_t code, OutputCharset charset);
