// --check held against the game's reader over generated files: files made of the pieces
// hand-edited configuration files are made of (line ends of every kind, Ctrl+Z, NUL, tabs,
// blanks, UTF-8 and UTF-16 text, a byte order mark, long lines), each one read by the real
// reader and checked by the rule in tests/support/check_findings_rule.h: silent exactly
// when an editor shows the game's three values as the first three lines, and every
// finding true of what the reader gave.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "config_reader_check.h"

using namespace std::string_literals;

namespace {

const std::string Pieces[] = {
    "Ann",  "b",    " ",    "\t",   "\r",   "\n",   "\r\n", "\r\n", "\r\n", "\r\r\n", "\n\r", "\x1a",
    "\x1a", "\0"s,  "\0\0"s, "Jos\xc3\xa9", "\xef\xbb\xbf", "\xff\xfe", "A\0"s, "\x7f", std::string(254, 'x'),
    std::string(300, 'y'), "\xc3", "\x82",
};

std::string GeneratedFile(std::mt19937& random) {
  std::uniform_int_distribution<size_t> count(0, 12), piece(0, std::size(Pieces) - 1);
  std::string file;
  for (size_t n = count(random); n > 0; --n) file += Pieces[piece(random)];
  return file;
}

TEST(ConfigCheckRule, HoldsOverGeneratedFiles) {
  std::mt19937 random(23);
  for (int i = 0; i < 4000; ++i) {
    const std::string file = GeneratedFile(random);
    const char* broken = CheckConfigReading(reinterpret_cast<const uint8_t*>(file.data()), file.size());
    ASSERT_EQ(broken == nullptr ? "" : std::string(broken), "") << testing::PrintToString(file);
  }
}

}  // namespace
