#include "locale_text.h"

#include <langinfo.h>
#include <strings.h>

#include <clocale>

#include "cp437.h"
#include "render/render_glyphs.h"

namespace {

// The code point of the UTF-8 character at text and its length in bytes; 0 for bytes
// that are not one (a bad or overlong sequence, a surrogate, beyond U+10FFFF).
int DecodeUtf8(const unsigned char* text, uint32_t& codePoint) {
  struct Lead {
    unsigned char mask, bits;
    int length;
    uint32_t least;  // below this the sequence is overlong
  };
  static constexpr Lead Leads[] = {{0x80, 0x00, 1, 0}, {0xE0, 0xC0, 2, 0x80}, {0xF0, 0xE0, 3, 0x800},
                                   {0xF8, 0xF0, 4, 0x10000}};
  for (const Lead& lead : Leads) {
    if ((text[0] & lead.mask) != lead.bits) continue;
    codePoint = text[0] & static_cast<unsigned char>(~lead.mask);
    for (int i = 1; i < lead.length; ++i) {
      if ((text[i] & 0xC0) != 0x80) return 0;  // the terminating NUL stops here too
      codePoint = codePoint << 6 | (text[i] & 0x3Fu);
    }
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    return codePoint < lead.least || codePoint > 0x10FFFF || surrogate ? 0 : lead.length;
  }
  return 0;
}

}  // namespace

// The character set is LC_CTYPE's alone: only that part of the locale is loaded (the whole
// of it is a dozen files read at every start), and a bad setting of another part is no matter.
bool LocaleIsUtf8() {
  if (std::setlocale(LC_CTYPE, "") == nullptr) return false;
  const char* codeset = nl_langinfo(CODESET);
  const bool utf8 = codeset != nullptr && (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0);
  std::setlocale(LC_CTYPE, "C");  // the rest of the program works on bytes, whatever the locale
  return utf8;
}

LocaleText ToLocaleText(const ShortString& text, bool utf8) {
  LocaleText out{};
  for (int i = 0; i < text.length; ++i) {
    const Glyph& glyph = GlyphOf(text[i], utf8 ? OutputCharset::Utf8 : OutputCharset::Ascii);
    for (int b = 0; b < glyph.length; ++b) out.bytes[out.length++] = static_cast<char>(glyph.bytes[b]);
  }
  out.bytes[out.length] = '\0';
  return out;
}

CodesFromLocale FromLocaleText(const char* text, bool utf8) {
  CodesFromLocale result{{}, 0, LocaleTextFault::None};
  const auto* at = reinterpret_cast<const unsigned char*>(text);
  while (*at != 0) {
    uint32_t codePoint = *at;
    const int length = utf8 ? DecodeUtf8(at, codePoint) : codePoint < 0x80 ? 1 : 0;
    if (length == 0) return {result.codes, result.count, LocaleTextFault::NotACharacter};
    at += length;
    const bool control = codePoint < 32 || codePoint == 127;
    const uint8_t code = control ? static_cast<uint8_t>(codePoint) : UnicodeToCp437(codePoint);
    if (code == 0) return {result.codes, result.count, LocaleTextFault::OutsideCodePage};
    result.codes.Append(code);
    ++result.count;
  }
  return result;
}
