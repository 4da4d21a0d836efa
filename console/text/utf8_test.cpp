#include "utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// What the byte-at-a-time reader makes of bytes, as the key decoder feeds it: a refused
// byte that broke a character off is taken anew.
std::u32string ReadByteByByte(const std::string& bytes) {
  std::u32string characters;
  Utf8Reader reader;
  for (const char c : bytes) {
    const auto byte = static_cast<uint8_t>(c);
    Utf8Step step = Utf8Step::Refused;
    if (reader.remaining > 0) step = ContinueUtf8(reader, byte);
    if (step == Utf8Step::Refused) step = StartUtf8(reader, byte);
    if (step == Utf8Step::Character) characters += static_cast<char32_t>(reader.codePoint);
  }
  return characters;
}

}  // namespace

// Each bound of well-formed UTF-8, from either side: the shortest form only, no surrogates,
// nothing beyond U+10FFFF, and lead bytes that can start nothing refused at once.
TEST(Utf8, DecodesOnlyWellFormedCharacters) {
  const struct {
    const char* bytes;
    int length;  // 0: not a character
    uint32_t codePoint;
  } cases[] = {
      {"A", 1, 0x41},
      {"\x7f", 1, 0x7F},
      {"\xc2\x80", 2, 0x80},
      {"\xdf\xbf", 2, 0x7FF},
      {"\xe0\xa0\x80", 3, 0x800},
      {"\xed\x9f\xbf", 3, 0xD7FF},
      {"\xee\x80\x80", 3, 0xE000},
      {"\xef\xbf\xbf", 3, 0xFFFF},
      {"\xf0\x90\x80\x80", 4, 0x10000},
      {"\xf4\x8f\xbf\xbf", 4, 0x10FFFF},
      {"\xc3\xa9z", 2, 0xE9},  // what follows is not read
      // Overlong: a shorter form would do.
      {"\xc0\x80", 0, 0},
      {"\xc1\xbf", 0, 0},
      {"\xe0\x9f\xbf", 0, 0},
      {"\xf0\x8f\xbf\xbf", 0, 0},
      // Surrogates, and beyond U+10FFFF.
      {"\xed\xa0\x80", 0, 0},
      {"\xed\xbf\xbf", 0, 0},
      {"\xf4\x90\x80\x80", 0, 0},
      {"\xf5\x80\x80\x80", 0, 0},
      {"\xf7\xbf\xbf\xbf", 0, 0},
      // Not a character at all, or cut short.
      {"\x80", 0, 0},
      {"\xbf", 0, 0},
      {"\xfe", 0, 0},
      {"\xff", 0, 0},
      {"\xc3", 0, 0},
      {"\xe2\x96", 0, 0},
      {"\xf0\x9f\x98", 0, 0},
      {"\xc3" "A", 0, 0},
      {"\xe2\xc3\xa9", 0, 0},
  };
  for (const auto& c : cases) {
    uint32_t codePoint = 0;
    const int length = DecodeUtf8(reinterpret_cast<const unsigned char*>(c.bytes), codePoint);
    const std::string shown = testing::PrintToString(std::string(c.bytes));
    EXPECT_EQ(length, c.length) << shown;
    if (c.length > 0) {
      EXPECT_EQ(codePoint, c.codePoint) << shown;
    }
  }
}

// Read a byte at a time, an ill-formed form gives nothing, and the byte that showed it is
// free to start the next character.
TEST(Utf8, ByteByByteDropsOnlyWhatIsIllFormed) {
  const struct {
    std::string bytes;
    std::u32string characters;
  } cases[] = {
      {"a\xc3\xa9" "b", U"a\u00e9b"},
      {"\xe0\x80\x80" "x", U"x"},              // overlong: its continuation bytes are strays
      {"\xed\xa0\x80" "x", U"x"},              // a surrogate
      {"\xf4\x90\x80\x80" "x", U"x"},          // beyond U+10FFFF
      {"\xf0\x9f\x98\x80", U"\U0001F600"},
      {"\xe2\x96\xc3\xa9", U"\u00e9"},         // cut short by a lead byte, which starts its own
      {"\xc3" "a", U"a"},                      // cut short by ASCII
      {"\xed\x9f\xbf", U"\ud7ff"},
      {"\xc0\xaf\xf5\xff", U""},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadByteByByte(c.bytes), c.characters) << testing::PrintToString(c.bytes);
}
