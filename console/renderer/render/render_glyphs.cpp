#include "render/render_glyphs.h"

#include <bit>

#include "cp437.h"
#include "locale_text.h"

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

// A code outside ASCII that the locale's character set has goes as that set has it.
bool FromLocale(Glyph& g, uint8_t code) {
  const LocaleCharacters& locale = TheLocaleCharacters();
  const int length = locale.length[code];
  if (length == 0) return false;
  for (int i = 0; i < length; ++i) g.bytes[i] = locale.bytes[code][i];
  g.length = static_cast<uint8_t>(length);
  g.needsAsciiSet = g.bytes[0] >= 95 && g.bytes[0] <= 126;
  return true;
}

Glyph MakeGlyph(uint8_t code, OutputCharset charset) {
  Glyph g{};
  const bool ascii = code >= 32 && code <= 126;
  if ((charset == OutputCharset::LineDrawing || charset == OutputCharset::Ascii) && !ascii && FromLocale(g, code)) {
    g.blank = g.length == 1 && g.bytes[0] == 32;
    return g;
  }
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

// What makes two glyphs the same on the wire, packed into one number.
uint32_t SentForm(const Glyph& g) {
  return static_cast<uint32_t>(g.bytes[0] | g.bytes[1] << 8 | g.bytes[2] << 16 | g.length << 24 | g.lineDrawing << 28);
}

struct GlyphTable {
  Glyph glyphs[4][256];
  uint32_t localeReads = 0;  // the reading of the locale's characters the table was made from
  // Built at the first draw, at start-up: the lowest code of each sent form is found through a
  // small hash table of the forms seen so far, not by comparing with every earlier code.
  GlyphTable() { Make(); }
  void Make() {
    localeReads = TheLocaleCharacters().reads;
    for (int set = 0; set < 4; ++set) {
      // Twice the codes, so probes stay short. The multiplicative hash keeps the top bits of
      // its 32-bit product, as many as index Slots, so the two cannot drift apart.
      constexpr uint32_t Slots = 512;
      static_assert(std::has_single_bit(Slots) && Slots >= 256 && Slots <= (1u << 16));
      constexpr int Shift = 32 - std::countr_zero(Slots);
      uint32_t forms[Slots];
      int firsts[Slots];
      for (int& first : firsts) first = -1;
      for (int code = 0; code < 256; ++code) {
        Glyph& g = glyphs[set][code];
        g = MakeGlyph(static_cast<uint8_t>(code), static_cast<OutputCharset>(set));
        const uint32_t form = SentForm(g);
        uint32_t slot = (form * 2654435761u) >> Shift;
        while (firsts[slot] >= 0 && forms[slot] != form) slot = (slot + 1) % Slots;
        if (firsts[slot] < 0) {
          forms[slot] = form;
          firsts[slot] = code;
        }
        g.sameAs = static_cast<uint8_t>(firsts[slot]);
      }
    }
  }
};

}  // namespace

const Glyph& GlyphOf(uint8_t code, OutputCharset charset) {
  static GlyphTable table;
  if (table.localeReads != TheLocaleCharacters().reads) table.Make();  // the locale was read since
  return table.glyphs[static_cast<int>(charset)][code];
}
