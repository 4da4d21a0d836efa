#include "render/render_glyphs.h"

#include <bit>

#include "cp437.h"
#include "utf8.h"

namespace {

// DEC Special Graphics' single-line forms of the box characters, 179 to 218.
constexpr char DecBoxCharacters[] =
    "xuuukkuxkjjjkmvwtqnttmlvwtqnvvwwmmllnnjl";
static_assert(sizeof(DecBoxCharacters) - 1 == 218 - 179 + 1);

void SetBytes(Glyph& g, uint32_t codePoint) { g.length = static_cast<uint8_t>(EncodeUtf8(codePoint, g.bytes)); }

// A code outside ASCII that the locale's character set has goes as that set has it.
bool FromLocale(Glyph& g, uint8_t code, const LocaleCharset& locale) {
  const int length = locale.length[code];
  if (length == 0 || locale.holdsC1[code]) return false;  // never a byte from 128 to 159 on the screen
  for (int i = 0; i < length; ++i) g.bytes[i] = locale.bytes[code][i];
  g.length = static_cast<uint8_t>(length);
  return true;
}

Glyph MakeGlyph(uint8_t code, OutputCharset charset, const LocaleCharset& locale) {
  Glyph g{};
  const bool ascii = code >= 32 && code <= 126;
  if ((charset == OutputCharset::LineDrawing || charset == OutputCharset::Ascii) && !ascii &&
      FromLocale(g, code, locale)) {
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
        SetBytes(g, static_cast<uint8_t>(AsciiFormOf(code)));
      }
      break;
    case OutputCharset::Ascii:
      SetBytes(g, static_cast<uint8_t>(AsciiFormOf(code)));
      break;
  }
  g.blank = g.length == 1 && g.bytes[0] == 32;
  return g;
}

// What makes two glyphs the same on the wire, packed into one number.
uint64_t SentForm(const Glyph& g) {
  uint64_t form = 0;
  for (const uint8_t byte : g.bytes) form = form << 8 | byte;
  return form | static_cast<uint64_t>(g.length) << 32 | static_cast<uint64_t>(g.lineDrawing) << 40;
}

}  // namespace

// The lowest code of each sent form is found through a small hash table of the forms seen
// so far, not by comparing with every earlier code.
GlyphTable MakeGlyphTable(OutputCharset charset, const LocaleCharset& locale) {
  GlyphTable table;
  // Twice the codes, so probes stay short. The multiplicative hash keeps the top bits of
  // its 32-bit product, as many as index Slots, so the two cannot drift apart.
  constexpr uint32_t Slots = 512;
  static_assert(std::has_single_bit(Slots) && Slots >= 256 && Slots <= (1u << 16));
  constexpr int Shift = 32 - std::countr_zero(Slots);
  uint64_t forms[Slots];
  int firsts[Slots];
  for (int& first : firsts) first = -1;
  for (int code = 0; code < 256; ++code) {
    Glyph& g = table.glyphs[code];
    g = MakeGlyph(static_cast<uint8_t>(code), charset, locale);
    const uint64_t form = SentForm(g);
    uint32_t slot = (static_cast<uint32_t>(form ^ form >> 32) * 2654435761u) >> Shift;
    while (firsts[slot] >= 0 && forms[slot] != form) slot = (slot + 1) % Slots;
    if (firsts[slot] < 0) {
      forms[slot] = form;
      firsts[slot] = code;
    }
    g.sameAs = static_cast<uint8_t>(firsts[slot]);
  }
  return table;
}

const Glyph& GlyphOf(uint8_t code, const TerminalProfile& profile) {
  if (profile.glyphs != nullptr) return profile.glyphs->glyphs[code];
  static const GlyphTable plain[4] = {
      MakeGlyphTable(OutputCharset::Cp437, AsciiCharset()), MakeGlyphTable(OutputCharset::Utf8, AsciiCharset()),
      MakeGlyphTable(OutputCharset::LineDrawing, AsciiCharset()), MakeGlyphTable(OutputCharset::Ascii, AsciiCharset())};
  return plain[static_cast<int>(profile.charset)].glyphs[code];
}
