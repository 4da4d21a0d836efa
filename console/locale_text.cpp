#include "locale_text.h"

#include <langinfo.h>
#include <strings.h>

#include <climits>
#include <clocale>
#include <cstdlib>
#include <cwchar>

#include "cp437.h"
#include "render/render_glyphs.h"
#include "utf8.h"

namespace {

LocaleCharacters Characters{};

bool IsControlByte(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

// Under the user's LC_CTYPE: each code's character converted to the set's bytes, and in a
// set of one byte a character, each byte back to its character.
void ReadLocaleCharacters() {
  for (int code = 1; code < 256; ++code) {
    char bytes[MB_LEN_MAX];
    std::mbstate_t state{};
    const size_t length = std::wcrtomb(bytes, static_cast<wchar_t>(Cp437ToUnicode[code]), &state);
    if (length == static_cast<size_t>(-1) || length == 0 || length > sizeof Characters.bytes[0]) continue;
    if (length == 1 && IsControlByte(static_cast<unsigned char>(bytes[0]))) continue;  // never a control
    Characters.length[code] = static_cast<uint8_t>(length);
    for (size_t i = 0; i < length; ++i) Characters.bytes[code][i] = static_cast<uint8_t>(bytes[i]);
  }
  Characters.multibyte = MB_CUR_MAX != 1;
  if (Characters.multibyte) return;
  for (int byte = 1; byte < 256; ++byte) {
    const char text = static_cast<char>(byte);
    wchar_t character = 0;
    std::mbstate_t state{};
    if (std::mbrtowc(&character, &text, 1, &state) != 1) continue;
    Characters.byteIsCharacter[byte] = true;
    const auto codePoint = static_cast<uint32_t>(character);
    Characters.codeOfByte[byte] = byte < 0x80 ? static_cast<uint8_t>(byte) : UnicodeToCp437(codePoint);
  }
}

// The code whose bytes in the locale's character set begin the text, with their length;
// 0 when none does.
int MatchLocaleCharacter(const unsigned char* text, uint8_t& code) {
  for (int c = 1; c < 256; ++c) {
    const int length = Characters.length[c];
    if (length == 0) continue;
    int i = 0;
    while (i < length && text[i] == Characters.bytes[c][i]) ++i;
    if (i == length) {
      code = static_cast<uint8_t>(c);
      return length;
    }
  }
  return 0;
}

// The code of a character given as text: any code page 437 has, 255 (U+00A0) and the
// glyphs of the control codes included, so that the caller says what is wrong with it.
uint8_t CodeOfCharacter(uint32_t codePoint) {
  if (codePoint < 128) return static_cast<uint8_t>(codePoint);
  for (int code = 1; code < 256; ++code)
    if (Cp437ToUnicode[code] == codePoint) return static_cast<uint8_t>(code);
  return 0;
}

}  // namespace

// The character set is LC_CTYPE's alone: only that part of the locale is loaded (the whole
// of it is a dozen files read at every start), and a bad setting of another part is no matter.
bool LocaleIsUtf8() {
  const uint32_t reads = Characters.reads + 1;
  Characters = LocaleCharacters{};
  Characters.reads = reads;
  if (std::setlocale(LC_CTYPE, "") == nullptr) return false;
  const char* codeset = nl_langinfo(CODESET);
  const bool utf8 = codeset != nullptr && (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0);
  // ASCII has nothing beyond itself to read, whatever a C library makes of the other bytes.
  const bool ascii = codeset == nullptr || strcasecmp(codeset, "ANSI_X3.4-1968") == 0 ||
                     strcasecmp(codeset, "ASCII") == 0 || strcasecmp(codeset, "US-ASCII") == 0;
  if (!utf8 && !ascii) ReadLocaleCharacters();
  std::setlocale(LC_CTYPE, "C");  // the rest of the program works on bytes, whatever the locale
  return utf8;
}

const LocaleCharacters& TheLocaleCharacters() { return Characters; }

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
    uint8_t code = 0;
    int length = 1;
    if (utf8) {
      length = DecodeUtf8(at, codePoint);
      code = CodeOfCharacter(codePoint);
    } else if (codePoint < 0x80) {
      code = static_cast<uint8_t>(codePoint);
    } else if (!Characters.multibyte) {
      if (!Characters.byteIsCharacter[codePoint]) return {result.codes, result.count, LocaleTextFault::NotACharacter};
      code = Characters.codeOfByte[codePoint];
      // Typed keys leave out 255, the no-break space; a text given takes it back.
      if (code == 0) MatchLocaleCharacter(at, code);
    } else {  // the code whose bytes begin here; none: most likely a character code page 437 lacks
      length = MatchLocaleCharacter(at, code);
      if (length == 0) length = 1;
    }
    if (length == 0) return {result.codes, result.count, LocaleTextFault::NotACharacter};
    if (code == 0) return {result.codes, result.count, LocaleTextFault::OutsideCodePage};
    at += length;
    result.codes.Append(code);
    ++result.count;
  }
  return result;
}
