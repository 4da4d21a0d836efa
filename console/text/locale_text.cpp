#include "locale_text.h"

#include <langinfo.h>
#include <locale.h>
#include <strings.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "cp437.h"

static_assert(sizeof(LocaleReader::state) >= sizeof(std::mbstate_t));

namespace {

bool IsControlByte(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }
bool IsC1Byte(unsigned char byte) { return byte >= 0x80 && byte < 0xA0; }

// The codeset part of a locale's name ("de_DE.UTF-8@euro": "UTF-8"), compared without case
// and dashes.
bool NameSaysUtf8(const char* name) {
  const char* dot = std::strchr(name, '.');
  if (dot == nullptr) return false;
  char codeset[16];
  int length = 0;
  for (const char* at = dot + 1; *at != 0 && *at != '@' && length < 15; ++at)
    if (*at != '-') codeset[length++] = *at;
  codeset[length] = 0;
  return strcasecmp(codeset, "utf8") == 0;
}

bool CodesetIsUtf8(const char* codeset) {
  return codeset != nullptr && (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0);
}

bool CodesetIsAscii(const char* codeset) {
  return codeset == nullptr || strcasecmp(codeset, "ANSI_X3.4-1968") == 0 || strcasecmp(codeset, "ASCII") == 0 ||
         strcasecmp(codeset, "US-ASCII") == 0;
}

// Under the locale: each code's character converted to the set's bytes, and in a set of one
// byte a character, each byte back to its character.
void ReadCharacters(LocaleCharset& charset) {
  for (int code = 1; code < 256; ++code) {
    char bytes[MB_LEN_MAX];
    std::mbstate_t state{};
    const size_t length = std::wcrtomb(bytes, static_cast<wchar_t>(Cp437ToUnicode[code]), &state);
    if (length == static_cast<size_t>(-1) || length == 0 || length > sizeof charset.bytes[0]) continue;
    bool control = false, c1 = false;
    for (size_t i = 0; i < length; ++i) {
      control = control || IsControlByte(static_cast<unsigned char>(bytes[i]));
      c1 = c1 || IsC1Byte(static_cast<unsigned char>(bytes[i]));
    }
    if (control || (c1 && charset.set == LocaleSet::OneByte)) continue;
    charset.holdsC1[code] = c1;
    charset.length[code] = static_cast<uint8_t>(length);
    for (size_t i = 0; i < length; ++i) charset.bytes[code][i] = static_cast<uint8_t>(bytes[i]);
  }
  if (charset.set != LocaleSet::OneByte) return;
  for (int byte = 1; byte < 256; ++byte) {
    const char text = static_cast<char>(byte);
    wchar_t character = 0;
    std::mbstate_t state{};
    if (std::mbrtowc(&character, &text, 1, &state) != 1) continue;
    charset.byteIsCharacter[byte] = true;
    charset.codeOfByte[byte] =
        byte < 0x80 ? static_cast<uint8_t>(byte) : UnicodeToCp437(static_cast<uint32_t>(character));
  }
}

const char* LocaleName() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != 0) return value;
  }
  return "C";
}

// The code of a character given as text: any code page 437 has, 255 (U+00A0) and the
// glyphs of the control codes included, so that the caller says what is wrong with it.
uint8_t CodeOfCharacter(uint32_t codePoint) {
  if (codePoint < 128) return static_cast<uint8_t>(codePoint);
  for (int code = 1; code < 256; ++code)
    if (Cp437ToUnicode[code] == codePoint) return static_cast<uint8_t>(code);
  return 0;
}

// The code whose one byte in a set of one byte a character is this one; 0: none.
uint8_t CodeOfByte(const LocaleCharset& charset, uint8_t byte) {
  for (int code = 1; code < 256; ++code)
    if (charset.length[code] == 1 && charset.bytes[code][0] == byte) return static_cast<uint8_t>(code);
  return 0;
}

}  // namespace

LocaleCharset Utf8Charset() {
  LocaleCharset charset;
  charset.set = LocaleSet::Utf8;
  return charset;
}

LocaleCharset AsciiCharset() { return LocaleCharset{}; }

// The C library loads a locale's tables (some 200 KiB mapped) to read it: only a set that
// the name leaves open is read that way, and only its LC_CTYPE, without touching the
// process's own locale.
LocaleCharset ReadLocaleCharset() {
  const char* name = LocaleName();
  if (NameSaysUtf8(name)) return Utf8Charset();
  if (std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0) return AsciiCharset();
  const locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
  if (locale == static_cast<locale_t>(nullptr)) return AsciiCharset();
  const char* codeset = nl_langinfo_l(CODESET, locale);
  if (CodesetIsUtf8(codeset) || CodesetIsAscii(codeset)) {
    freelocale(locale);
    return CodesetIsUtf8(codeset) ? Utf8Charset() : AsciiCharset();
  }
  const locale_t before = uselocale(locale);
  LocaleCharset charset;
  charset.set = MB_CUR_MAX == 1 ? LocaleSet::OneByte : LocaleSet::MultiByte;
  ReadCharacters(charset);
  uselocale(before);
  if (charset.set == LocaleSet::MultiByte)
    charset.library = locale;  // kept for the run: typed keys and given texts are read through it
  else
    freelocale(locale);
  return charset;
}

Utf8Step ReadLocaleByte(const LocaleCharset& charset, LocaleReader& reader, uint8_t byte, uint32_t& codePoint) {
  auto* state = reinterpret_cast<std::mbstate_t*>(reader.state);
  if (reader.taken == 0) *state = std::mbstate_t{};
  const locale_t before = uselocale(static_cast<locale_t>(charset.library));
  wchar_t character = 0;
  const char text = static_cast<char>(byte);
  const size_t result = std::mbrtowc(&character, &text, 1, state);
  uselocale(before);
  if (result == static_cast<size_t>(-2)) {
    ++reader.taken;
    return Utf8Step::More;
  }
  reader = LocaleReader{};
  if (result == static_cast<size_t>(-1)) return Utf8Step::Refused;
  codePoint = static_cast<uint32_t>(character);
  return Utf8Step::Character;
}

LocaleText ToLocaleText(const ShortString& text, const LocaleCharset& charset) {
  LocaleText out{};
  for (int i = 0; i < text.length; ++i) {
    const uint8_t code = text[i];
    if (charset.set == LocaleSet::Utf8) {
      uint8_t bytes[3];
      const int length = EncodeUtf8(code == 0 || code == 255 ? 32 : Cp437ToUnicode[code], bytes);
      for (int b = 0; b < length; ++b) out.bytes[out.length++] = static_cast<char>(bytes[b]);
    } else if (!(code >= 32 && code <= 126) && charset.length[code] > 0) {
      for (int b = 0; b < charset.length[code]; ++b) out.bytes[out.length++] = static_cast<char>(charset.bytes[code][b]);
    } else {
      out.bytes[out.length++] = AsciiFormOf(code);
    }
  }
  out.bytes[out.length] = '\0';
  return out;
}

CodesFromLocale FromLocaleText(const char* text, const LocaleCharset& charset) {
  CodesFromLocale result{{}, 0, LocaleTextFault::None};
  const auto* at = reinterpret_cast<const unsigned char*>(text);
  while (*at != 0) {
    uint32_t codePoint = *at;
    int length = 1;
    uint8_t code = 0;
    if (charset.set == LocaleSet::Utf8) {
      length = DecodeUtf8(at, codePoint);
      code = CodeOfCharacter(codePoint);
    } else if (charset.set == LocaleSet::MultiByte && codePoint >= 0x80) {
      LocaleReader reader;
      Utf8Step step = Utf8Step::More;
      for (length = 0; step == Utf8Step::More && at[length] != 0; ++length)
        step = ReadLocaleByte(charset, reader, at[length], codePoint);
      if (step != Utf8Step::Character) length = 0;
      code = CodeOfCharacter(codePoint);
    } else if (codePoint >= 0x80) {
      if (charset.set == LocaleSet::Ascii || !charset.byteIsCharacter[codePoint]) length = 0;
      code = charset.codeOfByte[codePoint];
      // Typed keys leave out 255, the no-break space; a text given takes it back.
      if (code == 0) code = CodeOfByte(charset, static_cast<uint8_t>(codePoint));
    } else {
      code = static_cast<uint8_t>(codePoint);
    }
    if (length == 0) return {result.codes, result.count, LocaleTextFault::NotACharacter};
    if (code == 0) return {result.codes, result.count, LocaleTextFault::OutsideCodePage};
    at += length;
    result.codes.Append(code);
    ++result.count;
  }
  return result;
}
