#include "utf8.h"

namespace {

// The well-formed lead bytes, and the bounds of the byte after each.  The narrow bounds
// are what keep the rules: after E0 and F0 a shorter form would do (overlong), after ED
// come the surrogates, after F4 what lies beyond U+10FFFF.  C0, C1 and F5 to FF lead
// nothing: every character they could start is overlong or too large.
struct Utf8Lead {
  uint8_t first, last;   // the lead bytes of this row
  uint8_t continuations;
  uint8_t least, most;   // the bounds of the first continuation byte
};
constexpr Utf8Lead Leads[] = {
    {0xC2, 0xDF, 1, 0x80, 0xBF}, {0xE0, 0xE0, 2, 0xA0, 0xBF}, {0xE1, 0xEC, 2, 0x80, 0xBF},
    {0xED, 0xED, 2, 0x80, 0x9F}, {0xEE, 0xEF, 2, 0x80, 0xBF}, {0xF0, 0xF0, 3, 0x90, 0xBF},
    {0xF1, 0xF3, 3, 0x80, 0xBF}, {0xF4, 0xF4, 3, 0x80, 0x8F},
};

}  // namespace

Utf8Step StartUtf8(Utf8Reader& reader, uint8_t byte) {
  reader = Utf8Reader{};
  if (byte < 0x80) {
    reader.codePoint = byte;
    return Utf8Step::Character;
  }
  for (const Utf8Lead& lead : Leads) {
    if (byte < lead.first || byte > lead.last) continue;
    reader.codePoint = byte & (0x3Fu >> lead.continuations);
    reader.remaining = lead.continuations;
    reader.least = lead.least;
    reader.most = lead.most;
    return Utf8Step::More;
  }
  return Utf8Step::Refused;
}

Utf8Step ContinueUtf8(Utf8Reader& reader, uint8_t byte) {
  if (reader.remaining == 0 || byte < reader.least || byte > reader.most) {
    reader = Utf8Reader{};
    return Utf8Step::Refused;
  }
  reader.codePoint = reader.codePoint << 6 | (byte & 0x3Fu);
  reader.least = 0x80;
  reader.most = 0xBF;
  return --reader.remaining == 0 ? Utf8Step::Character : Utf8Step::More;
}

int DecodeUtf8(const unsigned char* text, uint32_t& codePoint) {
  Utf8Reader reader;
  Utf8Step step = StartUtf8(reader, text[0]);
  int length = 1;
  while (step == Utf8Step::More) step = ContinueUtf8(reader, text[length++]);  // NUL refuses
  if (step != Utf8Step::Character) return 0;
  codePoint = reader.codePoint;
  return length;
}

int EncodeUtf8(uint32_t codePoint, uint8_t bytes[3]) {
  if (codePoint < 0x80) {
    bytes[0] = static_cast<uint8_t>(codePoint);
    return 1;
  }
  if (codePoint < 0x800) {
    bytes[0] = static_cast<uint8_t>(0xC0 | (codePoint >> 6));
    bytes[1] = static_cast<uint8_t>(0x80 | (codePoint & 0x3F));
    return 2;
  }
  bytes[0] = static_cast<uint8_t>(0xE0 | (codePoint >> 12));
  bytes[1] = static_cast<uint8_t>(0x80 | ((codePoint >> 6) & 0x3F));
  bytes[2] = static_cast<uint8_t>(0x80 | (codePoint & 0x3F));
  return 3;
}
