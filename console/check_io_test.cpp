// The run-time error report: its exact text, and the end it makes.
#include <gtest/gtest.h>

#include <string>

#include "check_io.h"
#include "memory_console.h"

namespace {

constexpr IoSite Saving = {0x0001, 0x0324, "save", "game.cfg"};
constexpr IoSite Erasing = {0x0002, 0x0138, "erase", "game.dat"};
// Both halves hold hex letters, and the segment has its top bit set, so lower-case digits or a
// sign-extended value would show.
constexpr IoSite HighLocation = {0xBEEF, 0x0A3F, "read", "game.cfg"};

TEST(RuntimeErrorReport, ExactText) {
  const struct {
    int number;
    IoSite site;
    // The numbers 5 and 2 check the padding with zeros, 101 and 162 the full three digits.
    const char* text;
  } cases[] = {
      {101, Saving, "Runtime error 101 at 0001:0324.\r\n"},
      {5, Saving, "Runtime error 005 at 0001:0324.\r\n"},
      {2, HighLocation, "Runtime error 002 at BEEF:0A3F.\r\n"},
      {162, Erasing, "Runtime error 162 at 0002:0138.\r\n"},
  };
  for (const auto& c : cases) {
    // The std::string makes this compare characters; two char pointers would compare as addresses.
    EXPECT_EQ(FormatRuntimeError(c.number, c.site).text, std::string(c.text));
  }
}

TEST(CheckIo, SuccessGoesOnAndShowsNothing) {
  UseMemoryConsole();
  EXPECT_NO_THROW(CheckIo(0, Saving)) << "a success ended the program";
  EXPECT_EQ(Memory.flushes, 0) << "a success drew something";
}

TEST(CheckIo, FailureEndsWithTheNumberAsStatus) {
  for (int number : {2, 3, 5, 101, 150, 162}) {
    UseMemoryConsole();
    const ProgramEnded ended = EndOf([&] { CheckIo(number, Erasing); });
    EXPECT_EQ(ended.status, number) << "went on after error " << number;
    // The expected text comes from the same formatter, so this only proves the report is passed on
    // whole; ExactText pins its wording.
    EXPECT_EQ(ended.report, FormatRuntimeError(number, Erasing).text);
  }
}

}  // namespace
