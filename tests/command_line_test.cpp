// Both programs' command lines, run with no terminal at all (a session of their own, with
// no controlling terminal, standard input from /dev/null): what each option prints, the
// status it ends with, and the files it leaves; --set refusing each of the form's rules;
// and a run under the installed name.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "emulator.h"
#include "pty_session.h"
#include "scratch_directory.h"

namespace {

namespace fs = std::filesystem;

const std::string Configure = CONFIGURE_BINARY;
const std::string Upgrade = UPGRADE_BINARY;

const std::string Defaults = "System Operator\r\nFerrandel\r\nC:\\Ra\\Dorinfo1.Def\r\n";
const std::string Old = "Old Sysop\r\nOld BBS\r\nC:\\OLD\r\nFourth line\r\n";
const std::string GameData = "old season";

// The files of a directory and the folders below it, by path; a folder as "name/" with no content.
using Files = std::map<std::string, std::string>;

Files FilesIn(const std::string& directory) {
  Files files;
  for (const auto& entry : fs::recursive_directory_iterator(directory)) {
    const std::string path = fs::relative(entry.path(), directory).string();
    if (entry.is_directory()) files[path + "/"] = "";
    else files[path] = ReadBytes(entry.path().string());
  }
  return files;
}

void LayOut(const Files& files) {
  for (const auto& [path, content] : files) {
    if (path.back() == '/') fs::create_directories(path);
    else WriteBytes(path, content);
  }
}

std::string Show(const Files& files) {
  std::string text;
  for (const auto& [path, content] : files) text += "  " + path + ": " + testing::PrintToString(content) + "\n";
  return text;
}

struct OptionCase {
  const char* name;
  std::vector<std::string> arguments;
  Files before;
  int status;
  std::string out;              // standard output, whole
  const char* err;              // in the one line on standard error; "" for none, nullptr: not looked at
  Files after;
  const char* locale = "C.UTF-8";
  bool outIsBeginning = false;  // out is only how standard output begins
};

void PrintTo(const OptionCase& c, std::ostream* out) { *out << c.name; }

struct Finished {
  ProgramEnd end;
  std::string out, err;
};

Finished RunWithoutTerminal(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& directory, const char* locale) {
  PtyOptions options;
  options.program = program;
  options.arguments = arguments;
  options.workingDirectory = directory;
  options.controllingTerminal = false;
  options.environment = {{"LANG", locale}, {"LC_ALL", locale}};
  PtySession session;
  Finished run;
  if (!session.Start(options)) {
    ADD_FAILURE() << session.Error();
    return run;
  }
  run.end = session.WaitForEnd();
  run.out = session.StandardOutput();
  run.err = session.StandardError();
  return run;
}

void Check(const std::string& program, const std::string& name, const OptionCase& c) {
  ScratchDirectory scratch;
  LayOut(c.before);
  const Finished run = RunWithoutTerminal(program, c.arguments, scratch.path, c.locale);
  ASSERT_TRUE(run.end.ended) << "still running";
  ASSERT_TRUE(run.end.exited) << "ended by signal " << run.end.signal;
  EXPECT_EQ(run.end.status, c.status) << "standard error: " << run.err;
  if (c.outIsBeginning) EXPECT_EQ(run.out.substr(0, c.out.size()), c.out) << run.out;
  else EXPECT_EQ(run.out, c.out);
  if (c.err != nullptr && *c.err == '\0') {
    EXPECT_EQ(run.err, "");
  } else if (c.err != nullptr) {
    EXPECT_EQ(run.err.find(name + ": "), 0u) << run.err;
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "not one line: " << run.err;
    if (c.status == 64) {
      EXPECT_NE(run.err.find("'" + name + " --help'"), std::string::npos) << run.err;
    }
  }
  const Files after = FilesIn(scratch.path);
  EXPECT_EQ(after, c.after) << "afterwards:\n" << Show(after);
}

std::string Bytes(std::initializer_list<int> codes) {
  std::string text;
  for (int c : codes) text.push_back(static_cast<char>(c));
  return text;
}

const std::string Long39(39, 'n');

const OptionCase ConfigureCases[] = {
    // What needs no file and touches none.
    {"Help", {"--help"}, {}, 0, "Usage: configure [OPTION]...\n", "", {}, "C.UTF-8", true},
    {"Version", {"--version"}, {}, 0, "configure (Varnholt sysop tools) " VARNHOLT_VERSION "\n", "", {}},
    {"VersionAbbreviated", {"--vers"}, {}, 0, "configure (Varnholt sysop tools) " VARNHOLT_VERSION "\n", "", {}},
    {"HelpWinsOverWhatFollows", {"--help", "--bogus"}, {}, 0, "Usage: configure", "", {}, "C.UTF-8", true},
    {"NoOptionNeedsTheTerminal", {}, {}, 1, "", "no terminal to draw on", {}},
    {"OnlyWordsStillNeedTheTerminal", {"tarnwick.cfg", "sysop"}, {}, 1, "", "no terminal to draw on", {}},
    {"OptionsAfterDoubleDashAreWords", {"--", "--get", "sysop"}, {}, 1, "", "no terminal to draw on", {}},

    // --get.
    {"GetEachField", {"--get", "sysop"}, {{"tarnwick.cfg", Defaults}}, 0, "System Operator\n", "",
     {{"tarnwick.cfg", Defaults}}},
    {"GetJoinedValue", {"--get=dorinfo"}, {{"tarnwick.cfg", Defaults}}, 0, "C:\\Ra\\Dorinfo1.Def\n", "",
     {{"tarnwick.cfg", Defaults}}},
    {"GetAmongWords", {"here", "--get", "bbs", "there"}, {{"tarnwick.cfg", Defaults}}, 0, "Ferrandel\n", "",
     {{"tarnwick.cfg", Defaults}}},
    {"GetAnUpperCaseFile", {"--get", "bbs"}, {{"TARNWICK.CFG", Old}}, 0, "Old BBS\n", "", {{"TARNWICK.CFG", Old}}},
    {"GetInUtf8",
     {"--get", "sysop"},
     {{"tarnwick.cfg", Bytes({'C', 'a', 'f', 130, ' ', 196, 10, 0}) + "\r\n"}},
     0,
     "Caf\xc3\xa9 \xe2\x94\x80\xe2\x97\x99 \n",  // é, the box line, the glyph of code 10, code 0 as a blank
     "",
     {{"tarnwick.cfg", Bytes({'C', 'a', 'f', 130, ' ', 196, 10, 0}) + "\r\n"}}},
    {"GetOutsideUtf8",
     {"--get", "sysop"},
     {{"tarnwick.cfg", Bytes({'C', 'a', 'f', 130, ' ', 196, 10}) + "\r\n"}},
     0,
     "Caf? -?\n",
     "",
     {{"tarnwick.cfg", Bytes({'C', 'a', 'f', 130, ' ', 196, 10}) + "\r\n"}},
     "C"},
    {"GetWithoutTheFileCreatesNothing", {"--get", "sysop"}, {}, 2, "Runtime error 002 at ", nullptr, {}, "C.UTF-8",
     true},
    {"GetInAnotherDirectory", {"-C", "game", "--get", "sysop"}, {{"game/", ""}, {"game/tarnwick.cfg", Old}}, 0,
     "Old Sysop\n", "", {{"game/", ""}, {"game/tarnwick.cfg", Old}}},
    {"DirectoryJoined", {"-Cgame", "--get=bbs"}, {{"game/", ""}, {"game/tarnwick.cfg", Old}}, 0, "Old BBS\n", "",
     {{"game/", ""}, {"game/tarnwick.cfg", Old}}},
    {"DirectoryLong", {"--directory=game", "--get", "dorinfo"}, {{"game/", ""}, {"game/tarnwick.cfg", Old}}, 0,
     "C:\\OLD\n", "", {{"game/", ""}, {"game/tarnwick.cfg", Old}}},

    // --set.
    {"SetMakesTheDefaultsFirst", {"--set", "sysop=Ann Smith"}, {}, 0, "", "",
     {{"tarnwick.cfg", "Ann Smith\r\nFerrandel\r\nC:\\Ra\\Dorinfo1.Def\r\n"}}},
    {"SetEachFieldOnce",
     {"--set", "sysop=A", "--set=bbs=B=C", "--set", "dorinfo=c:\\door\\dorinfo1.def"},
     {{"tarnwick.cfg", Old}},
     0,
     "",
     "",
     {{"tarnwick.cfg", "A\r\nB=C\r\nC:\\DOOR\\DORINFO1.DEF\r\n"}}},
    {"SetTheSameFieldTwiceTakesTheLast", {"--set", "bbs=First", "--set", "bbs=Second"}, {{"tarnwick.cfg", Old}},
     0, "", "", {{"tarnwick.cfg", "Old Sysop\r\nSecond\r\nC:\\OLD\r\n"}}},
    {"SetThenGet", {"--set", "bbs=New", "--get", "bbs"}, {{"tarnwick.cfg", Defaults}}, 0, "New\n", "",
     {{"tarnwick.cfg", "System Operator\r\nNew\r\nC:\\Ra\\Dorinfo1.Def\r\n"}}},
    {"SetDropsTrailingBlanks", {"--set", "sysop=Ann  ", "--set", "bbs=   "}, {{"tarnwick.cfg", Defaults}}, 0, "",
     "", {{"tarnwick.cfg", "Ann\r\n \r\nC:\\Ra\\Dorinfo1.Def\r\n"}}},
    {"SetAnEmptyValue", {"--set", "sysop="}, {{"tarnwick.cfg", Defaults}}, 0, "", "",
     {{"tarnwick.cfg", "\r\nFerrandel\r\nC:\\Ra\\Dorinfo1.Def\r\n"}}},
    {"SetTheLongestValue", {"--set", "bbs=" + Long39}, {{"tarnwick.cfg", Defaults}}, 0, "", "",
     {{"tarnwick.cfg", "System Operator\r\n" + Long39 + "\r\nC:\\Ra\\Dorinfo1.Def\r\n"}}},
    {"SetFromUtf8", {"--set", "sysop=Jos\xc3\xa9 \xc2\xa3"}, {{"tarnwick.cfg", Defaults}}, 0, "", "",
     {{"tarnwick.cfg", Bytes({'J', 'o', 's', 130, ' ', 156}) + "\r\nFerrandel\r\nC:\\Ra\\Dorinfo1.Def\r\n"}}},
    {"SetInAnotherDirectory", {"--set", "bbs=There", "-C", "game"}, {{"game/", ""}}, 0, "", "",
     {{"game/", ""}, {"game/tarnwick.cfg", "System Operator\r\nThere\r\nC:\\Ra\\Dorinfo1.Def\r\n"}}},
    {"SetOverAnUpperCaseFileKeepsItsName", {"--set", "bbs=New"}, {{"TARNWICK.CFG", Old}}, 0, "", "",
     {{"TARNWICK.CFG", "Old Sysop\r\nNew\r\nC:\\OLD\r\n"}}},

    // --set refused, nothing written: each of the form's rules.
    {"SetTooLong", {"--set", "bbs=" + Long39 + "x"}, {}, 64, "", "40 characters", {}},
    {"SetTooLongWithBlanksAtTheEnd", {"--set", "bbs=" + Long39 + " "}, {{"tarnwick.cfg", Old}}, 64, "",
     "40 characters", {{"tarnwick.cfg", Old}}},
    {"SetCtrlZ", {"--set", "sysop=a\x1a" "b"}, {{"tarnwick.cfg", Old}}, 64, "", "Ctrl+Z", {{"tarnwick.cfg", Old}}},
    {"SetTab", {"--set", "sysop=a\tb"}, {}, 64, "", "control character (code 9)", {}},
    {"SetLineFeed", {"--set", "bbs=a\nb"}, {}, 64, "", "control character (code 10)", {}},
    {"SetDelete", {"--set", "bbs=a\x7f"}, {}, 64, "", "control character (code 127)", {}},
    {"SetEuroSign", {"--set", "sysop=5 \xe2\x82\xac"}, {}, 64, "", "code page 437", {}},
    {"SetTheGlyphOfACode", {"--set", "sysop=\xe2\x98\xba"}, {}, 64, "", "code page 437", {}},  // ☺, shown for 1
    {"SetBrokenUtf8", {"--set", "sysop=a\xc3"}, {}, 64, "", "not a character", {}},
    {"SetOverlongUtf8", {"--set", "sysop=\xc0\xaf"}, {}, 64, "", "not a character", {}},
    {"SetBeyondAsciiOutsideUtf8", {"--set", "sysop=Jos\xc3\xa9"}, {}, 64, "", "only ASCII", {}, "C"},
    {"SetWithoutEquals", {"--set", "sysop"}, {}, 64, "", "FIELD=VALUE", {}},
    {"SetUnknownField", {"--set", "name=Ann"}, {}, 64, "", "unknown field 'name'", {}},
    {"SetFieldInUpperCase", {"--set", "SYSOP=Ann"}, {}, 64, "", "unknown field 'SYSOP'", {}},
    {"OneBadSetStopsTheGoodOnes", {"--set", "sysop=Fine", "--set", "bbs=\x1a"}, {{"tarnwick.cfg", Old}}, 64, "",
     "Ctrl+Z", {{"tarnwick.cfg", Old}}},

    // Command lines it cannot take.
    {"UnknownLongOption", {"--dry-run"}, {}, 64, "", "unknown option '--dry-run'", {}},
    {"UnknownShortOption", {"-x", "--get", "sysop"}, {{"tarnwick.cfg", Old}}, 64, "", "unknown option '-x'",
     {{"tarnwick.cfg", Old}}},
    {"UpgradesAnswerIsNotConfigures", {"-y"}, {}, 64, "", "unknown option '-y'", {}},
    {"GetWithoutField", {"--get"}, {}, 64, "", "option '--get' needs a value", {}},
    {"GetUnknownField", {"--get", "path"}, {}, 64, "", "unknown field 'path'", {}},
    {"GetTwice", {"--get", "bbs", "--get", "sysop"}, {}, 64, "", "once", {}},
    {"HelpWithAValue", {"--help=me"}, {}, 64, "", "option '--help' takes no value", {}},
    {"DirectoryWithoutValue", {"--get", "sysop", "-C"}, {}, 64, "", "option '-C' needs a value", {}},
    {"DirectoryMissing", {"-C", "nowhere", "--set", "sysop=A"}, {}, 64, "", "cannot work in 'nowhere'", {}},
    {"DirectoryIsAFile", {"-C", "tarnwick.cfg", "--get", "sysop"}, {{"tarnwick.cfg", Old}}, 64, "",
     "cannot work in 'tarnwick.cfg'", {{"tarnwick.cfg", Old}}},
};

class ConfigureOptions : public testing::TestWithParam<OptionCase> {};
TEST_P(ConfigureOptions, OutputStatusAndFiles) { Check(Configure, "configure", GetParam()); }
INSTANTIATE_TEST_SUITE_P(CommandLine, ConfigureOptions, testing::ValuesIn(ConfigureCases),
                         [](const testing::TestParamInfo<OptionCase>& c) { return std::string(c.param.name); });

const OptionCase UpgradeCases[] = {
    {"Help", {"--help"}, {{"baseball.dat", GameData}}, 0, "Usage: upgrade [OPTION]...\n", "",
     {{"baseball.dat", GameData}}, "C.UTF-8", true},
    {"Version", {"--version"}, {}, 0, "upgrade (Varnholt sysop tools) " VARNHOLT_VERSION "\n", "", {}},
    {"YesDeletesWithoutAsking", {"-y"}, {{"baseball.dat", GameData}, {"tarnwick.cfg", Old}}, 0, "", "",
     {{"tarnwick.cfg", Old}}},
    {"YesLong", {"--yes"}, {{"Baseball.Dat", GameData}}, 0, "", "", {}},
    {"YesWithNothingToDelete", {"--yes"}, {}, 0, "", "", {}},
    {"YesLeavesADirectoryOfThatName", {"-y"}, {{"baseball.dat/", ""}}, 0, "", "", {{"baseball.dat/", ""}}},
    {"YesInAnotherDirectory", {"-yC", "game"}, {{"game/", ""}, {"game/baseball.dat", GameData}, {"baseball.dat", GameData}},
     0, "", "", {{"game/", ""}, {"baseball.dat", GameData}}},
    {"YesAmongWords", {"now", "--yes", "please"}, {{"baseball.dat", GameData}}, 0, "", "", {}},
    {"NoOptionNeedsTheTerminal", {}, {{"baseball.dat", GameData}}, 1, "", "no terminal to draw on",
     {{"baseball.dat", GameData}}},
    {"YesAfterDoubleDashIsAWord", {"--", "-y"}, {{"baseball.dat", GameData}}, 1, "", "no terminal to draw on",
     {{"baseball.dat", GameData}}},
    {"UnknownOptionDeletesNothing", {"--dry-run", "-y"}, {{"baseball.dat", GameData}}, 64, "",
     "unknown option '--dry-run'", {{"baseball.dat", GameData}}},
    {"UnknownShortOptionInACluster", {"-yn"}, {{"baseball.dat", GameData}}, 64, "", "unknown option '-n'",
     {{"baseball.dat", GameData}}},
    {"YesWithAValue", {"--yes=1"}, {{"baseball.dat", GameData}}, 64, "", "option '--yes' takes no value",
     {{"baseball.dat", GameData}}},
    {"ConfiguresOptionIsNotUpgrades", {"--get", "sysop"}, {}, 64, "", "unknown option '--get'", {}},
    {"DirectoryMissing", {"-y", "--directory", "nowhere"}, {{"baseball.dat", GameData}}, 64, "",
     "cannot work in 'nowhere'", {{"baseball.dat", GameData}}},
};

class UpgradeOptions : public testing::TestWithParam<OptionCase> {};
TEST_P(UpgradeOptions, OutputStatusAndFiles) { Check(Upgrade, "upgrade", GetParam()); }
INSTANTIATE_TEST_SUITE_P(CommandLine, UpgradeOptions, testing::ValuesIn(UpgradeCases),
                         [](const testing::TestParamInfo<OptionCase>& c) { return std::string(c.param.name); });

// The help names every option the program takes, and fits an 80-column terminal.
TEST(CommandLineHelp, NamesEveryOptionWithinEightyColumns) {
  ScratchDirectory scratch;
  const struct {
    const std::string& program;
    std::vector<std::string> options;
  } programs[] = {
      {Configure, {"-C, --directory=DIR", "--get=FIELD", "--set=FIELD=VALUE", "--help", "--version", "64"}},
      {Upgrade, {"-C, --directory=DIR", "-y, --yes", "--help", "--version", "64"}},
  };
  for (const auto& p : programs) {
    const Finished run = RunWithoutTerminal(p.program, {"--help"}, scratch.path, "C.UTF-8");
    for (const std::string& option : p.options) EXPECT_NE(run.out.find(option), std::string::npos) << option;
    for (size_t start = 0, end; (end = run.out.find('\n', start)) != std::string::npos; start = end + 1)
      EXPECT_LT(end - start, 80u) << run.out.substr(start, end - start);
  }
}

// A value that cannot be written out is a failure, not a success with nothing printed: a
// script that stores it through a redirection onto a full disk must learn so.
TEST(CommandLineGet, ValueThatCannotBeWrittenIsAnError) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full here to stand for a full disk";
  ScratchDirectory scratch;
  WriteBytes("tarnwick.cfg", Defaults);
  std::vector<std::string> shell = {"-c", "exec \"$@\" --get sysop >/dev/full", "sh"};
  for (const std::string& word : CommandFor(Configure)) shell.push_back(word);
  const Finished run = RunWithoutTerminal("/bin/sh", shell, scratch.path, "C.UTF-8");
  ASSERT_TRUE(run.end.exited);
  EXPECT_EQ(run.end.status, 101);
  EXPECT_EQ(run.err, "configure: cannot write standard output: no space left on device (error 101)\n");
  EXPECT_EQ(ReadBytes("tarnwick.cfg"), Defaults);
}

// Run under the installed command's name, its messages carry that name.
TEST(CommandLineName, MessagesUseTheNameItWasRunAs) {
  ScratchDirectory scratch;
  ASSERT_EQ(symlink(Configure.c_str(), "varnholt-configure"), 0);
  const std::string command = scratch.path + "/varnholt-configure";
  const struct {
    std::vector<std::string> arguments;
    int status;
    std::string out, err;
  } runs[] = {
      {{"--version"}, 0, "varnholt-configure (Varnholt sysop tools) " VARNHOLT_VERSION "\n", ""},
      {{"--dry-run"}, 64, "", "varnholt-configure: unknown option '--dry-run' (see 'varnholt-configure --help')\n"},
      {{}, 1, "", "varnholt-configure: no terminal to draw on\n"},
  };
  for (const auto& r : runs) {
    const Finished run = RunWithoutTerminal(command, r.arguments, scratch.path, "C.UTF-8");
    EXPECT_EQ(run.end.status, r.status);
    EXPECT_EQ(run.out, r.out);
    EXPECT_EQ(run.err, r.err);
  }
  const Finished help = RunWithoutTerminal(command, {"--help"}, scratch.path, "C.UTF-8");
  EXPECT_EQ(help.out.rfind("Usage: varnholt-configure [OPTION]...\n", 0), 0u) << help.out;
}

}  // namespace
