/*
 * Checks the trimming of trailing blanks against a table and LowerCase against all 256 codes.
 */
#include <gtest/gtest.h>

#include "helpers.h"

// The texts with a NUL give their length, since a string_view made from a bare literal would end
// at the NUL.
TEST(TrimTrailingBlanks, Table) {
  const struct {
    std::string_view text, trimmed;
  } cases[] = {
      {"", ""},
      {" ", " "},
      {"   ", " "},
      {"word  ", "word"},
      {"  a b ", "  a b"},
      {"tab\t", "tab\t"},
      {std::string_view("nul\0", 4), std::string_view("nul\0", 4)},
      {std::string_view("\0 ", 2), std::string_view("\0", 1)},
  };
  for (const auto& c : cases) EXPECT_EQ(TrimTrailingBlanks(c.text).view(), c.trimmed) << '"' << c.text << '"';
}

TEST(LowerCase, LettersOnlyAToZ) {
  // The counter is an int because a uint8_t would wrap before reaching 256.
  for (int c = 0; c < 256; ++c) {
    const int expected = c >= 'A' && c <= 'Z' ? c + 32 : c;  // code page 437 capitals (128+) unchanged
    EXPECT_EQ(LowerCase(static_cast<uint8_t>(c)), expected) << c;
  }
}
