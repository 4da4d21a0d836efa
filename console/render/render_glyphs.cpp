/*
 * Turns a character code into the bytes that show it on a terminal, for each of four output
 * charsets. MakeGlyph works out one glyph, GlyphTable does so for all 4 x 256 pairs and links
 * glyphs that look alike, and GlyphOf builds the table on its first call and afterwards only looks
 * up.
 */
#include "render/render_glyphs.h"

#include "cp437.h"

namespace {

// Codes 179-218 are the box characters; DEC Special Graphics has their single-line forms.
constexpr char DecBoxCharacters[] =
    "xuuukkuxkjjjkmvwtqnttmlvwtqnvvwwmmllnnjl";  // 179 to 218
static_assert(sizeof(DecBoxCharacters) - 1 == 218 - 179 + 1);

bool IsBoxCharacter(uint8_t code) { return code >= 179 && code <= 218; }

char AsciiBoxCharacter(uint8_t code) {
  switch (DecBoxCharacters[code - 179]) {
    case 'q':
      return '-';
    case 'x':
      return '|';
    default:
      return '+';
  }
}

// Writes UTF-8 of up to three bytes, so codePoint must be below 0x10000. U+2500 becomes E2 94 80.
void SetBytes(Glyph& g, uint32_t codePoint) {
  if (codePoint < 0x80) {
    g.bytes[0] = static_cast<uint8_t>(codePoint);
    g.length = 1;
  } else if (codePoint < 0x800) {
    g.bytes[0] = static_cast<uint8_t>(0xC0 | (codePoint >> 6));
    g.bytes[1] = static_cast<uint8_t>(0x80 | (codePoint & 0x3F));
    g.length = 2;
  } else {
    g.bytes[0] = static_cast<uint8_t>(0xE0 | (codePoint >> 12));
    g.bytes[1] = static_cast<uint8_t>(0x80 | ((codePoint >> 6) & 0x3F));
    g.bytes[2] = static_cast<uint8_t>(0x80 | (codePoint & 0x3F));
    g.length = 3;
  }
}

Glyph MakeGlyph(uint8_t code, OutputCharset charset) {
  // Zeroed because SetBytes leaves unused bytes alone, and GlyphTable compares all three.
  Glyph g{};
  const bool ascii = code >= 32 && code <= 126;
  switch (charset) {
    case OutputCharset::Utf8:
      SetBytes(g, code == 0 || code == 255 ? 32 : Cp437ToUnicode[code]);
      break;
    case OutputCharset::Cp437:
      SetBytes(g, 32);
      if (ascii || (code >= 128 && code <= 254)) g.bytes[0] = code;
      break;
    case OutputCharset::LineDrawing:
      if (IsBoxCharacter(code)) {
        SetBytes(g, static_cast<uint8_t>(DecBoxCharacters[code - 179]));
        g.lineDrawing = true;
      } else {
        SetBytes(g, ascii ? code : '?');
        // DEC Special Graphics redefines codes 95 to 126, so 'a' needs the ASCII set back, while
        // 'A' looks the same in both.
        g.needsAsciiSet = g.bytes[0] >= 95;
      }
      break;
    case OutputCharset::Ascii:
      SetBytes(g, IsBoxCharacter(code) ? static_cast<uint8_t>(AsciiBoxCharacter(code)) : ascii ? code : '?');
      break;
  }
  g.blank = g.length == 1 && g.bytes[0] == 32;
  return g;
}

struct GlyphTable {
  Glyph glyphs[4][256];
  GlyphTable() {
    for (int set = 0; set < 4; ++set) {
      for (int code = 0; code < 256; ++code) {
        Glyph& g = glyphs[set][code];
        g = MakeGlyph(static_cast<uint8_t>(code), static_cast<OutputCharset>(set));
        g.sameAs = static_cast<uint8_t>(code);
        // The lowest equal code wins, so all lookalikes share one sameAs. In the Ascii set code
        // 196 becomes '-' and gets 45, while '?' itself gets 0, the first code replaced by '?'.
        for (int earlier = 0; earlier < code; ++earlier) {
          const Glyph& e = glyphs[set][earlier];
          if (e.length == g.length && e.lineDrawing == g.lineDrawing && e.bytes[0] == g.bytes[0] &&
              e.bytes[1] == g.bytes[1] && e.bytes[2] == g.bytes[2]) {
            g.sameAs = static_cast<uint8_t>(earlier);
            break;
          }
        }
      }
    }
  }
};

}  // namespace

const Glyph& GlyphOf(uint8_t code, OutputCharset charset) {
  static const GlyphTable table;
  return table.glyphs[static_cast<int>(charset)][code];
}
