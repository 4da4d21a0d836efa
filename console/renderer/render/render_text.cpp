/*
 * Joins the glyph bytes GlyphOf gives for each code into one NUL-terminated text.
 */
#include "render/render_text.h"

#include "render/render_glyphs.h"

LocaleText ToLocaleText(const ShortString& text, bool utf8) {
  LocaleText out{};
  for (int i = 0; i < text.length; ++i) {
    const Glyph& glyph = GlyphOf(text[i], utf8 ? OutputCharset::Utf8 : OutputCharset::Ascii);
    // UTF-8 takes at most 3 bytes a code here (179 gives E2 94 82), hence the buffer's size.
    for (int b = 0; b < glyph.length; ++b) out.bytes[out.length++] = static_cast<char>(glyph.bytes[b]);
  }
  out.bytes[out.length] = '\0';
  return out;
}
