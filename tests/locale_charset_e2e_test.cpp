// The characters of locales that are not UTF-8, through the C library's conversion: the
// form, what is typed into it, --get and --set, in locales made with localedef for the test.
// In ISO-8859-1 and ISO-8859-15: é (code page 437 0x82) is in both; ½ (0xAB) only in
// Latin-1; ƒ (0x9F) in neither, so it shows as '?'.  Then sets that put characters at 128
// to 159 (KOI8-R, CP1252) and multi-byte ones (BIG5, GB18030, EUC-JP).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <map>
#include <string>
#include <vector>

#include "command_output.h"
#include "program_screens.h"
#include "pty_session.h"
#include "scratch_directory.h"
#include "vterm_device.h"

namespace {

const std::string Configure = CONFIGURE_BINARY;

// The locales, made once into a folder of the test's own (LOCPATH), never the system's.
class Locales {
 public:
  Locales() {
    char pattern[] = "/tmp/varnholt-locales-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
      why_ = "no folder for the locales";
      return;
    }
    path_ = pattern;
    if (CommandOutput("command -v localedef") == "") {
      why_ = "localedef is missing (Debian: libc-bin)";
      return;
    }
    for (const char* charmap : {"ISO-8859-1", "ISO-8859-15"}) {
      const std::string command = "localedef -i en_US -f " + std::string(charmap) + " " + path_ + "/en_US." +
                                  charmap + " >/dev/null 2>&1; echo $?";
      if (CommandOutput(command) != "0\n") {
        why_ = std::string("localedef cannot make en_US.") + charmap +
               " (Debian: locales, for the locale sources and charmaps)";
        return;
      }
    }
  }
  ~Locales() {
    if (!path_.empty()) CommandOutput("rm -rf '" + path_ + "'");
  }
  const std::string& Path() const { return path_; }
  const std::string& WhyNot() const { return why_; }

 private:
  std::string path_, why_;
};

const Locales& TheLocales() {
  static const Locales locales;
  return locales;
}

#define SKIP_WITHOUT_LOCALES() \
  if (!TheLocales().WhyNot().empty()) GTEST_SKIP() << TheLocales().WhyNot()

// The sysop's name in code page 437: é, ½ and ƒ.
const std::string StoredName = "Jos\x82 \xAB \x9F";
const std::string File = StoredName + "\r\nOld BBS\r\nC:\\OLD\\DORINFO1.DEF\r\n";

struct LocaleCase {
  const char* name;
  const char* locale;
  std::string shown;  // the sysop's name as the locale's bytes
};

void PrintTo(const LocaleCase& c, std::ostream* out) { *out << c.name; }

const LocaleCase LocaleCases[] = {
    {"Latin1", "en_US.ISO-8859-1", "Jos\xE9 \xBD ?"},
    {"Latin9", "en_US.ISO-8859-15", "Jos\xE9 ? ?"},  // Latin-9 put œ where Latin-1 has ½
};

class InLocale : public testing::TestWithParam<LocaleCase> {
 protected:
  PtyOptions In(PtyOptions options) const {
    options.environment.push_back({"LOCPATH", TheLocales().Path().c_str()});
    options.environment.push_back({"LANG", GetParam().locale});
    options.environment.push_back({"LC_ALL", GetParam().locale});
    return options;
  }
  ScratchDirectory directory;
};

TEST_P(InLocale, GetShowsWhatTheCharacterSetHas) {
  SKIP_WITHOUT_LOCALES();
  WriteBytes("tarnwick.cfg", File);
  PtyOptions options = In(ProgramIn(Configure, directory.path));
  options.arguments = {"--get", "sysop"};
  options.controllingTerminal = false;
  PtySession session;
  ASSERT_TRUE(session.Start(options)) << session.Error();
  const ProgramEnd end = session.WaitForEnd();
  EXPECT_TRUE(end.exited && end.status == 0) << DescribeEnd(end) << session.StandardError();
  EXPECT_EQ(PrintableBytes(session.StandardOutput()), PrintableBytes(GetParam().shown + "\n"));
}

// The form draws the name in the locale's bytes, and never a byte from 128 to 159; é typed
// in the locale's byte is é in the file.
TEST_P(InLocale, FormShowsAndTakesTheCharacterSetsCharacters) {
  SKIP_WITHOUT_LOCALES();
  WriteBytes("tarnwick.cfg", File);
  PtyOptions options = In(ProgramIn(Configure, directory.path));
  options.environment.push_back({"TERM", "xterm"});
  PtySession session;
  ASSERT_TRUE(session.Start(options)) << session.Error();
  ASSERT_TRUE(session.WaitForText(25, "Esc. To Exit & Save")) << session.StandardError();
  Settle(session);
  const std::string& output = session.TerminalOutput();
  EXPECT_NE(output.find(GetParam().shown), std::string::npos) << PrintableBytes(output);
  for (const char byte : output)
    ASSERT_FALSE(static_cast<unsigned char>(byte) >= 128 && static_cast<unsigned char>(byte) <= 159)
        << "a C1 control sent: " << PrintableBytes(output);
  const size_t before = output.size();
  session.Send("\r\xE9\r");  // é typed, as the locale's terminal sends it
  Settle(session);
  EXPECT_NE(output.find('\xE9', before), std::string::npos) << "é drawn: " << PrintableBytes(output.substr(before));
  session.Send("\x1b");
  ASSERT_TRUE(session.WaitForText(23, "Save & Exit"));
  session.Send("y");
  const ProgramEnd end = session.WaitForEnd();
  EXPECT_TRUE(end.exited && end.status == 0) << DescribeEnd(end);
  EXPECT_EQ(PrintableBytes(ReadBytes("tarnwick.cfg").substr(0, StoredName.size() + 1)),
            PrintableBytes(StoredName + "\x82"));
}

INSTANTIATE_TEST_SUITE_P(Configure, InLocale, testing::ValuesIn(LocaleCases),
                         [](const testing::TestParamInfo<LocaleCase>& c) { return std::string(c.param.name); });

// --set takes what the locale's character set has of code page 437, and refuses the rest.
struct SetCase {
  const char* name;
  const char* locale;
  std::string given;   // in the locale's bytes
  std::string stored;  // in code page 437; empty: refused with status 64
};

void PrintTo(const SetCase& c, std::ostream* out) { *out << c.name; }

class SetInLocale : public testing::TestWithParam<SetCase> {};

TEST_P(SetInLocale, StoresTheCodeOrRefuses) {
  SKIP_WITHOUT_LOCALES();
  const SetCase& c = GetParam();
  ScratchDirectory directory;
  WriteBytes("tarnwick.cfg", File);
  PtyOptions options = ProgramIn(Configure, directory.path);
  options.arguments = {"--set", "sysop=" + c.given};
  options.controllingTerminal = false;
  options.environment = {{"LOCPATH", TheLocales().Path().c_str()}, {"LANG", c.locale}, {"LC_ALL", c.locale}};
  PtySession session;
  ASSERT_TRUE(session.Start(options)) << session.Error();
  const ProgramEnd end = session.WaitForEnd();
  if (c.stored.empty()) {
    EXPECT_TRUE(end.exited && end.status == 64) << DescribeEnd(end);
    EXPECT_EQ(ReadBytes("tarnwick.cfg"), File) << "nothing written";
  } else {
    EXPECT_TRUE(end.exited && end.status == 0) << DescribeEnd(end) << session.StandardError();
    EXPECT_EQ(PrintableBytes(ReadBytes("tarnwick.cfg")),
              PrintableBytes(c.stored + "\r\nOld BBS\r\nC:\\OLD\\DORINFO1.DEF\r\n"));
  }
}

const SetCase SetCases[] = {
    {"Latin1Letters", "en_US.ISO-8859-1", "Jos\xE9 \xBD", "Jos\x82 \xAB"},
    {"Latin1LacksNoneButCodePageDoes", "en_US.ISO-8859-1", "\xA4", ""},  // ¤ is not in code page 437
    {"Latin1Control", "en_US.ISO-8859-1", "a\x85", ""},                 // a C1 control
    {"Latin1YWithDiaeresis", "en_US.ISO-8859-1", "\xFF", "\x98"},       // the set's last byte: ÿ
    {"Latin1NoBreakSpace", "en_US.ISO-8859-1", "a\xA0" "b", "a\xFF" "b"},  // code 255, which no key gives
    {"Latin9Letters", "en_US.ISO-8859-15", "Jos\xE9", "Jos\x82"},
    {"Latin9Euro", "en_US.ISO-8859-15", "\xA4", ""},        // € is not in code page 437
    {"Latin9Oe", "en_US.ISO-8859-15", "\xBD", ""},          // œ neither
};
INSTANTIATE_TEST_SUITE_P(Configure, SetInLocale, testing::ValuesIn(SetCases),
                         [](const testing::TestParamInfo<SetCase>& c) { return std::string(c.param.name); });

// What --get prints, --set takes back: code 255 and ÿ in ISO-8859-1 come back as they were.
TEST(LocaleRoundTrip, SetTakesWhatGetPrints) {
  SKIP_WITHOUT_LOCALES();
  ScratchDirectory directory;
  const std::string stored = "a\xFF\x98" "b";
  WriteBytes("tarnwick.cfg", stored + "\r\nOld BBS\r\nC:\\OLD\r\n");
  auto run = [&](const std::vector<std::string>& arguments, std::string& out) {
    PtyOptions options = ProgramIn(Configure, directory.path);
    options.arguments = arguments;
    options.controllingTerminal = false;
    options.environment = {{"LOCPATH", TheLocales().Path().c_str()}, {"LANG", "en_US.ISO-8859-1"},
                           {"LC_ALL", "en_US.ISO-8859-1"}};
    PtySession session;
    ASSERT_TRUE(session.Start(options)) << session.Error();
    const ProgramEnd end = session.WaitForEnd();
    EXPECT_TRUE(end.exited && end.status == 0) << DescribeEnd(end) << session.StandardError();
    out = session.StandardOutput();
  };
  std::string shown;
  run({"--get", "sysop"}, shown);
  ASSERT_EQ(PrintableBytes(shown), PrintableBytes("a\xA0\xFF" "b\n"));
  std::string none;
  WriteBytes("tarnwick.cfg", "x\r\nOld BBS\r\nC:\\OLD\r\n");
  run({"--set", "sysop=" + shown.substr(0, shown.size() - 1)}, none);
  EXPECT_EQ(PrintableBytes(ReadBytes("tarnwick.cfg")), PrintableBytes(stored + "\r\nOld BBS\r\nC:\\OLD\r\n"));
}

}  // namespace

namespace {

// One locale made on demand into a folder of the test's own; the reason when it cannot be.
struct MadeLocale {
  std::string path, whyNot;
  MadeLocale() = default;
  MadeLocale(const MadeLocale&) = delete;
  MadeLocale& operator=(const MadeLocale&) = delete;
  ~MadeLocale() {
    if (!path.empty()) CommandOutput("rm -rf '" + path + "'");
  }
};

const MadeLocale& MakeLocale(const std::string& source, const std::string& charmap) {
  static std::map<std::string, MadeLocale> made;
  const std::string name = source + "." + charmap;
  auto found = made.find(name);
  if (found != made.end()) return found->second;
  MadeLocale& locale = made[name];  // made in place: a copy would remove the folder
  char pattern[] = "/tmp/varnholt-locale-XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    locale.whyNot = "no folder for the locale";
    return locale;
  }
  locale.path = pattern;
  const std::string command = "localedef -i " + source + " -f " + charmap + " " + locale.path + "/" + name +
                              " >/dev/null 2>&1; echo $?";
  const std::string status = CommandOutput(command);
  if (status != "0\n" && status != "1\n")  // 1: warnings only
    locale.whyNot = "localedef cannot make " + name + " (Debian: locales, for the sources and charmaps)";
  else if (CommandOutput("test -d " + locale.path + "/" + name + "; echo $?") != "0\n")
    locale.whyNot = "localedef made no " + name;
  return locale;
}

// A set of its own for each: what the form sends never holds a byte from 128 to 159 (a value
// holding é, α and ƒ; the box), and what is typed is stored as its code page 437 code, or
// dropped whole where code page 437 lacks the character (never its bytes one by one).
struct CharsetCase {
  const char* name;
  const char* source;
  const char* charmap;
  std::string typed;   // in the locale's bytes, typed at the end of the first value
  std::string stored;  // what the first value gains, in code page 437
};

void PrintTo(const CharsetCase& c, std::ostream* out) { *out << c.name; }

const CharsetCase CharsetCases[] = {
    // Ж dropped; a box character typed is its code, though the screen draws it otherwise
    {"Koi8r", "ru_RU", "KOI8-R", "\xf6" "a" "\x80", "a\xc4"},
    {"Cp1252", "en_US", "CP1252", "\xe9" "\x83", "\x82\x9f"},  // é, ƒ (shown as '?', never 0x83)
    {"Big5", "zh_TW", "BIG5", "\xa4\x40\xa4\x41\xb3\x5c" "\xa3\x5c", "\xe0"},  // 一乙許 dropped, α
    {"Gb18030", "zh_CN", "GB18030", "\x81\x30\x87\x35" "\x81\x30\x8a\x31" "\x81\x40", "\x80\x84"},  // Ç ä 丂
    {"EucJp", "ja_JP", "EUC-JP", "\xa6\xc1" "\xc6\xfc" "\x8f\xab\xb1", "\xe0\x82"},  // α 日 é
};

class InCharset : public testing::TestWithParam<CharsetCase> {};

TEST_P(InCharset, NoC1SentAndCharactersTypedWhole) {
  const CharsetCase& c = GetParam();
  const MadeLocale& locale = MakeLocale(c.source, c.charmap);
  if (!locale.whyNot.empty()) GTEST_SKIP() << locale.whyNot;
  ScratchDirectory directory;
  const std::string name = "Jos\x82 \xe0 \x9f";
  WriteBytes("tarnwick.cfg", name + "\r\nOld BBS\r\nC:\\OLD\\DORINFO1.DEF\r\n");
  PtyOptions options = ProgramIn(Configure, directory.path);
  const std::string localeName = std::string(c.source) + "." + c.charmap;
  options.environment = {{"TERM", "xterm"}, {"LOCPATH", locale.path.c_str()}, {"LANG", localeName.c_str()},
                         {"LC_ALL", localeName.c_str()}};
  PtySession session;
  ASSERT_TRUE(session.Start(options)) << session.Error();
  ASSERT_TRUE(session.WaitForText(25, "Esc. To Exit & Save")) << session.StandardError();
  Settle(session);
  session.Send("\r" + c.typed + "\r");
  Settle(session);
  session.Send("\x1b");
  ASSERT_TRUE(session.WaitForText(23, "Save & Exit"));
  session.Send("y");
  const ProgramEnd end = session.WaitForEnd();
  EXPECT_TRUE(end.exited && end.status == 0) << DescribeEnd(end);
  const std::string& output = session.TerminalOutput();
  for (const char byte : output)
    ASSERT_FALSE(static_cast<unsigned char>(byte) >= 128 && static_cast<unsigned char>(byte) <= 159)
        << "a byte from 128 to 159 sent: " << PrintableBytes(output);
  EXPECT_EQ(PrintableBytes(ReadBytes("tarnwick.cfg").substr(0, name.size() + c.stored.size() + 2)),
            PrintableBytes(name + c.stored + "\r\n"));
}

INSTANTIATE_TEST_SUITE_P(Configure, InCharset, testing::ValuesIn(CharsetCases),
                         [](const testing::TestParamInfo<CharsetCase>& c) { return std::string(c.param.name); });

// GB18030's four-byte characters that code page 437 has are taken by --set and given back by
// --get whole (their bytes hold 0x81, which only the screen never sends).
TEST(InGb18030, SetAndGetTakeFourByteCharacters) {
  const MadeLocale& locale = MakeLocale("zh_CN", "GB18030");
  if (!locale.whyNot.empty()) GTEST_SKIP() << locale.whyNot;
  ScratchDirectory directory;
  WriteBytes("tarnwick.cfg", File);
  const auto run = [&](const std::vector<std::string>& arguments) {
    PtyOptions options = ProgramIn(Configure, directory.path);
    options.arguments = arguments;
    options.controllingTerminal = false;
    options.environment = {{"LOCPATH", locale.path.c_str()}, {"LANG", "zh_CN.GB18030"}, {"LC_ALL", "zh_CN.GB18030"}};
    PtySession session;
    EXPECT_TRUE(session.Start(options)) << session.Error();
    const ProgramEnd end = session.WaitForEnd();
    EXPECT_TRUE(end.exited && end.status == 0) << DescribeEnd(end) << session.StandardError();
    return session.StandardOutput();
  };
  run({"--set", "sysop=\x81\x30\x87\x35\x81\x30\x8a\x31"});  // Çä
  EXPECT_EQ(PrintableBytes(ReadBytes("tarnwick.cfg").substr(0, 4)), PrintableBytes("\x80\x84\r\n"));
  EXPECT_EQ(PrintableBytes(run({"--get", "sysop"})), PrintableBytes("\x81\x30\x87\x35\x81\x30\x8a\x31\n"));
}

}  // namespace
