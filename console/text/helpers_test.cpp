#include <gtest/gtest.h>

#include "helpers.h"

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

TEST(CaseConversion, AsciiLettersOnly) {
  const struct {
    uint8_t c, lower, upper;
  } cases[] = {
      {'A', 'a', 'A'}, {'Z', 'z', 'Z'}, {'a', 'a', 'A'}, {'z', 'z', 'Z'}, {'M', 'm', 'M'},
      {'@', '@', '@'},  // just below A
      {'[', '[', '['},  // just above Z
      {'`', '`', '`'},  // just below a
      {'{', '{', '{'},  // just above z
      {'5', '5', '5'}, {0, 0, 0}, {127, 127, 127},
      {128, 128, 128},  // code page 437 capital C cedilla
      {135, 135, 135},  // its small c cedilla
      {142, 142, 142},  // capital A diaeresis
      {154, 154, 154},  // capital U diaeresis
      {165, 165, 165},  // capital N tilde
      {193, 193, 193}, {225, 225, 225}, {255, 255, 255},  // 'A' and 'a' with the high bit set
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LowerCase(c.c), c.lower) << int{c.c};
    EXPECT_EQ(UpperCase(c.c), c.upper) << int{c.c};
  }
}
