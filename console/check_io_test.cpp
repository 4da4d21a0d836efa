// The run-time error report: its exact text, and the end it makes.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "check_io.h"
#include "memory_console.h"

namespace {

constexpr IoSite AllSites[] = {
    IoSite::DefaultsCreate, IoSite::DefaultsWrite, IoSite::DefaultsClose, IoSite::LoadOpen,
    IoSite::LoadRead,       IoSite::LoadClose,     IoSite::SaveCreate,    IoSite::SaveWrite,
    IoSite::SaveClose,      IoSite::UpgradeOpen,   IoSite::UpgradeClose,  IoSite::UpgradeErase,
};

TEST(RuntimeErrorReport, ExactText) {
  const struct {
    int number;
    IoSite site;
    const char* text;
  } cases[] = {
      {101, IoSite::SaveWrite, "Runtime error 101 at 0001:0324.\r\n"},
      {5, IoSite::SaveCreate, "Runtime error 005 at 0001:0310.\r\n"},
      {2, IoSite::LoadOpen, "Runtime error 002 at 0001:0210.\r\n"},
      {162, IoSite::UpgradeErase, "Runtime error 162 at 0002:0138.\r\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatRuntimeError(c.number, c.site).text, std::string(c.text));
  }
}

TEST(RuntimeErrorReport, EverySiteHasALocationOfItsOwn) {
  const std::regex format(R"(Runtime error 150 at [0-9A-F]{4}:[0-9A-F]{4}\.\r\n)");
  std::set<std::string> locations;
  for (IoSite site : AllSites) {
    const std::string text = FormatRuntimeError(150, site).text;
    EXPECT_TRUE(std::regex_match(text, format)) << text;
    locations.insert(text.substr(21, 9));
  }
  EXPECT_EQ(locations.size(), std::size(AllSites)) << "two sites print the same location";
}

TEST(CheckIo, SuccessGoesOn) {
  UseMemoryConsole();
  CheckIo(0, IoSite::SaveWrite);
  SUCCEED();
}

TEST(CheckIo, FailureEndsWithTheNumberAsStatus) {
  for (int number : {2, 3, 5, 101, 150, 162}) {
    UseMemoryConsole();
    const ProgramEnded ended = EndOf([&] { CheckIo(number, IoSite::LoadRead); });
    EXPECT_EQ(ended.status, number) << "went on after error " << number;
    EXPECT_EQ(ended.report, FormatRuntimeError(number, IoSite::LoadRead).text);
  }
}

}  // namespace
