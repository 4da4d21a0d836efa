// The character set the terminal layer picks from TERM and the locale, seen in the
// bytes it sends and in how it reads typed characters.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "demo_program.h"
#include "pty_session.h"

namespace {

struct Charset {
  const char* name;
  std::vector<std::pair<std::string, const char*>> environment;
  std::string boxBytes;     // what code 196 is sent as
  bool eightBitOutput;      // bytes from 128 up may be sent at all
  std::string eAcute;       // é as the keyboard sends it
  const char* eAcuteCodes;  // the codes the program reads for it ("" when dropped)
};

void PrintTo(const Charset& charset, std::ostream* out) { *out << charset.name; }

class TerminalCharset : public testing::TestWithParam<Charset> {};

TEST_P(TerminalCharset, BoxCharactersAndTypedCharacters) {
  const Charset& charset = GetParam();
  PtyOptions options = DemoOptions({"echo-keys"});
  options.environment = charset.environment;
  PtySession session;
  ASSERT_TRUE(StartDemo(session, options));
  const std::string& sent = session.TerminalOutput();
  EXPECT_NE(sent.find(charset.boxBytes), std::string::npos);
  const bool eightBit = std::any_of(sent.begin(), sent.end(), [](char c) { return (c & 0x80) != 0; });
  EXPECT_EQ(eightBit, charset.eightBitOutput);
  // The é, then a plain letter to show that the é has been read (or dropped).
  session.Send(charset.eAcute + "z");
  EXPECT_TRUE(session.WaitForText(2, std::string(charset.eAcuteCodes) + "122 ")) << session.RowText(2);
  EXPECT_TRUE(EndDemo(session, "q"));
}

const Charset Charsets[] = {
    {"Utf8Locale", {{"LC_ALL", "C.UTF-8"}}, "\xe2\x94\x80", true, "\xc3\xa9", "130 "},
    {"Utf8FromLang", {{"LC_ALL", nullptr}, {"LANG", "C.UTF-8"}}, "\xe2\x94\x80", true, "\xc3\xa9", "130 "},
    // Only the character set's part of the locale counts: an unknown locale for messages is no matter.
    {"Utf8BesideAnUnknownLocale", {{"LC_ALL", nullptr}, {"LANG", "C.UTF-8"}, {"LC_MESSAGES", "xx_XX.UTF-8"}},
     "\xe2\x94\x80", true, "\xc3\xa9", "130 "},
    {"PlainCLocale", {{"LC_ALL", "C"}, {"LANG", "C"}}, "\x1b(0", false, "\xc3\xa9", ""},
    {"NoLocaleAtAll", {{"LC_ALL", nullptr}, {"LANG", nullptr}}, "\x1b(0", false, "\xc3\xa9", ""},
    {"LinuxConsoleInC", {{"LC_ALL", "C"}, {"TERM", "linux"}}, "--", false, "\xc3\xa9", ""},
    {"Cp437Terminal", {{"TERM", "ansi"}}, "\xc4\xc4", true, "\x82", "130 "},
};
INSTANTIATE_TEST_SUITE_P(Terminal, TerminalCharset, testing::ValuesIn(Charsets),
                         [](const testing::TestParamInfo<Charset>& c) { return std::string(c.param.name); });

}  // namespace
