// Both programs' command lines, run with no terminal at all (a session of their own, with
// no controlling terminal, standard input from /dev/null): what each option prints, the
// status it ends with, and the files it leaves; --set refusing each of the form's rules;
// and a run under the installed name.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "config_file.h"
#include "config_texts.h"
#include "emulator.h"
#include "pty_session.h"
#include "restricted_runs.h"
#include "scratch_directory.h"

namespace {

namespace fs = std::filesystem;

// Runs the two programs as child processes in scratch directories and compares exit status, both
// outputs and the files left behind with expected values. Most expectations are table rows: an
// OptionCase passes through Check, which lays out files, starts the program through
// RunWithoutTerminal and reads the directory back, while a CheckCase goes through the
// ConfigureCheck test. Runs that need a full disk, a size limit, bound permissions or a closed
// pipe arrange their own start, with a shell in front, a RestrictedStart or RunWithOutputTo. The
// scratch directory has to exist before files are written, since their paths are relative to it.
const std::string Configure = CONFIGURE_BINARY;
const std::string Upgrade = UPGRADE_BINARY;

// Four lines on purpose: the programs use three, so a save of this file is seen to drop "Fourth
// line", and --check reports it as a finding. The constants here stand above the tables that copy
// them, because objects of one source file are built in the order they are written.
const std::string Old = "Old Sysop\r\nOld BBS\r\nC:\\OLD\r\nFourth line\r\n";
const std::string GameData = "old season";

// The files of a directory and the folders below it, by path; a folder as "name/" with no content.
using Files = std::map<std::string, std::string>;

// Takes a whole directory into a map so that two states compare with one ==. Hidden files are
// listed too, so a temporary file left beside the configuration makes the comparison fail.
Files FilesIn(const std::string& directory) {
  Files files;
  for (const auto& entry : fs::recursive_directory_iterator(directory)) {
    const std::string path = fs::relative(entry.path(), directory).string();
    // The trailing slash keeps a folder apart from an empty file of the same name: "baseball.dat/"
    // and "baseball.dat" are different keys, though both may hold "". It also makes an empty
    // folder show up at all.
    if (entry.is_directory()) files[path + "/"] = "";
    else files[path] = ReadBytes(entry.path().string());
  }
  return files;
}

// Makes the starting state in the current directory, the reverse of FilesIn. The map's order
// matters: "game/" is the beginning of "game/tarnwick.cfg" and so sorts before it, which means the
// folder is there when the file is written.
void LayOut(const Files& files) {
  for (const auto& [path, content] : files) {
    if (path.back() == '/') fs::create_directories(path);
    else WriteBytes(path, content);
  }
}

// Lists a directory for a failure message. PrintToString quotes the content and escapes its
// control characters, so a lost CR or a stray code 0 can be seen, which raw text would hide.
std::string Show(const Files& files) {
  std::string text;
  for (const auto& [path, content] : files) text += "  " + path + ": " + testing::PrintToString(content) + "\n";
  return text;
}

// One row of the option tables. Rows are filled by position, so the order of the fields is part of
// every row, and a new field belongs at the end with a default value; a row that sets
// outIsBeginning has to spell out the locale before it.
struct OptionCase {
  const char* name;
  std::vector<std::string> arguments;
  Files before;
  int status;
  std::string out;              // standard output, whole
  // Three ways to expect standard error. Text asks for exactly one line that holds it, "" asks for
  // silence, and nullptr suits a run whose report takes more than one line, such as --get without
  // a file, whose exact words CommandLineFailures compares.
  const char* err;              // in the one line on standard error; "" for none, nullptr: not looked at
  // The whole directory afterwards, not just the changed files: a row that expects nothing to
  // change repeats its before here.
  Files after;
  const char* locale = "C.UTF-8";
  bool outIsBeginning = false;  // out is only how standard output begins
};

// GoogleTest finds this overload through the type's namespace and uses it wherever it prints a
// parameter; without it the struct would be shown as raw bytes.
void PrintTo(const OptionCase& c, std::ostream* out) { *out << c.name; }

struct Finished {
  ProgramEnd end;
  std::string out, err;
};

// Starts the program in the given directory, waits for its end and hands back everything it said.
// It returns a value, so it cannot use the ASSERT macros, which return nothing; a failed start is
// recorded as a failure and a blank result comes back, so callers still check run.end before they
// trust the rest.
Finished RunWithoutTerminal(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& directory, const char* locale, const char* posixlyCorrect = nullptr) {
  PtyOptions options;
  options.program = program;
  options.arguments = arguments;
  options.workingDirectory = directory;
  // This is what brings out "no terminal to draw on" in the runs without an option that answers by
  // itself; with a controlling terminal the program would have something to draw on.
  options.controllingTerminal = false;
  // LC_ALL overrides LANG and the other locale variables, so the row's locale decides the
  // character set whatever the machine running the tests uses.
  options.environment = {{"LANG", locale}, {"LC_ALL", locale}};
  // Added only on request, since the C library goes by whether the variable is set and not by its
  // value; an empty one would count as set.
  if (posixlyCorrect != nullptr) options.environment.push_back({"POSIXLY_CORRECT", posixlyCorrect});
  PtySession session;
  Finished run;
  if (!session.Start(options)) {
    ADD_FAILURE() << session.Error();
    return run;
  }
  // The outputs are read after the end, when nothing more can be added to them.
  run.end = session.WaitForEnd();
  run.out = session.StandardOutput();
  run.err = session.StandardError();
  return run;
}

// Runs one table row from start to finish. The name is passed apart from the program's path
// because messages begin with the bare command name. The function returns nothing so that ASSERT
// can leave it early: a status means nothing for a program that is still running or was killed by
// a signal.
void Check(const std::string& program, const std::string& name, const OptionCase& c) {
  // Has to come before LayOut, which writes to relative paths; the same directory is then the
  // program's working directory and the one read back at the end.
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
    // Position 0, not merely somewhere: the line has to begin with the command's name, as
    // "configure: unknown option '-x'" does.
    EXPECT_EQ(run.err.find(name + ": "), 0u) << run.err;
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    // The first line feed has to be the last character, which rules out both a second line and a
    // line without its end. For an empty text both sides would be npos and agree, but the two
    // checks before this one already fail then.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "not one line: " << run.err;
    // Status 64 is the answer to a command line the program refuses, and each such message also
    // points to the help, as in "(see 'configure --help')". Other failures, such as status 1 for
    // no terminal, are not held to this.
    if (c.status == 64) {
      EXPECT_NE(run.err.find("'" + name + " --help'"), std::string::npos) << run.err;
    }
  }
  // Compared even after a refused command line, because a refusal must leave the directory as it
  // was and create no default file.
  const Files after = FilesIn(scratch.path);
  EXPECT_EQ(after, c.after) << "afterwards:\n" << Show(after);
}

// Builds text from character codes, for bytes that a literal handles badly: code 0, which would
// end a C string, and codes above 127 of code page 437. Bytes({'J', 'o', 's', 130}) gives four
// bytes, the last being é in that code page.
std::string Bytes(std::initializer_list<int> codes) {
  std::string text;
  for (int c : codes) text.push_back(static_cast<char>(c));
  return text;
}

// The longest value --set takes. The rows use it to stand on both sides of the limit: 39
// characters are stored, and one more, be it an "x" or a blank, is refused with "40 characters".
const std::string Long39(39, 'n');

// Rows worth knowing before a change: length is measured before trailing blanks go, so 39 letters
// and a blank are refused. "Ann  " is stored as "Ann", three blanks as one, and an empty value
// stays empty. A value splits off at the first "=", so bbs=B=C stores "B=C". The door file path is
// stored in capitals, but only when it is itself set. One refused --set stops the others on the
// line. Literals such as "a\x1a" "b" are split because a hex escape would take the "b" as another
// digit.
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
    {"GetEachField", {"--get", "sysop"}, {{"tarnwick.cfg", DefaultFile}}, 0, "System Operator\n", "",
     {{"tarnwick.cfg", DefaultFile}}},
    {"GetJoinedValue", {"--get=dorinfo"}, {{"tarnwick.cfg", DefaultFile}}, 0, "C:\\Ra\\Dorinfo1.Def\n", "",
     {{"tarnwick.cfg", DefaultFile}}},
    {"GetAmongWords", {"here", "--get", "bbs", "there"}, {{"tarnwick.cfg", DefaultFile}}, 0, "Ferrandel\n", "",
     {{"tarnwick.cfg", DefaultFile}}},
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
    {"GetWithoutTheFileCreatesNothing", {"--get", "sysop"}, {}, 2, "", nullptr, {}},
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
    {"SetThenGet", {"--set", "bbs=New", "--get", "bbs"}, {{"tarnwick.cfg", DefaultFile}}, 0, "New\n", "",
     {{"tarnwick.cfg", "System Operator\r\nNew\r\nC:\\Ra\\Dorinfo1.Def\r\n"}}},
    {"SetDropsTrailingBlanks", {"--set", "sysop=Ann  ", "--set", "bbs=   "}, {{"tarnwick.cfg", DefaultFile}}, 0, "",
     "", {{"tarnwick.cfg", "Ann\r\n \r\nC:\\Ra\\Dorinfo1.Def\r\n"}}},
    {"SetAnEmptyValue", {"--set", "sysop="}, {{"tarnwick.cfg", DefaultFile}}, 0, "", "",
     {{"tarnwick.cfg", "\r\nFerrandel\r\nC:\\Ra\\Dorinfo1.Def\r\n"}}},
    {"SetTheLongestValue", {"--set", "bbs=" + Long39}, {{"tarnwick.cfg", DefaultFile}}, 0, "", "",
     {{"tarnwick.cfg", "System Operator\r\n" + Long39 + "\r\nC:\\Ra\\Dorinfo1.Def\r\n"}}},
    {"SetFromUtf8", {"--set", "sysop=Jos\xc3\xa9 \xc2\xa3"}, {{"tarnwick.cfg", DefaultFile}}, 0, "", "",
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
    // Code page 437 has ☺ and ⌂: they are the glyphs of the control codes 1 and 127.
    {"SetTheGlyphOfACode", {"--set", "sysop=\xe2\x98\xba"}, {}, 64, "", "control character (code 1)", {}},
    {"SetTheGlyphOfDelete", {"--set", "sysop=\xe2\x8c\x82"}, {}, 64, "", "control character (code 127)", {}},
    {"SetNoBreakSpace", {"--set", "sysop=a\xc2\xa0" "b"}, {{"tarnwick.cfg", DefaultFile}}, 0, "", "",
     {{"tarnwick.cfg", Bytes({'a', 255, 'b'}) + "\r\nFerrandel\r\nC:\\Ra\\Dorinfo1.Def\r\n"}}},
    {"SetBrokenUtf8", {"--set", "sysop=a\xc3"}, {}, 64, "", "not a character", {}},
    {"SetOverlongUtf8", {"--set", "sysop=\xc0\xaf"}, {}, 64, "", "not a character", {}},
    {"SetSurrogateUtf8", {"--set", "sysop=\xed\xa0\x80"}, {}, 64, "", "not a character", {}},
    {"SetBeyondUnicode", {"--set", "sysop=\xf4\x90\x80\x80"}, {}, 64, "", "not a character", {}},
    {"SetBeyondAsciiOutsideUtf8", {"--set", "sysop=Jos\xc3\xa9"}, {}, 64, "", "character set (in the C locale, ASCII)", {}, "C"},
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
    {"CheckWithGet", {"--check", "--get", "sysop"}, {{"tarnwick.cfg", Old}}, 64, "", "--check is given alone",
     {{"tarnwick.cfg", Old}}},
    {"CheckWithSet", {"--set", "sysop=A", "--check"}, {{"tarnwick.cfg", Old}}, 64, "", "--check is given alone",
     {{"tarnwick.cfg", Old}}},
    {"CheckWithAValue", {"--check=now"}, {}, 64, "", "option '--check' takes no value", {}},
    {"CheckInAnotherDirectory", {"-C", "game", "--check"}, {{"game/", ""}, {"game/TARNWICK.CFG", DefaultFile}}, 0, "",
     "", {{"game/", ""}, {"game/TARNWICK.CFG", DefaultFile}}},
    {"HelpWithAValue", {"--help=me"}, {}, 64, "", "option '--help' takes no value", {}},
    {"DirectoryWithoutValue", {"--get", "sysop", "-C"}, {}, 64, "", "option '-C' needs a value", {}},
    {"DirectoryMissing", {"-C", "nowhere", "--set", "sysop=A"}, {}, 64, "", "cannot work in 'nowhere'", {}},
    {"EmptyLongName", {"--=sysop"}, {}, 64, "", "unknown option '--=sysop'", {}},
    {"ColonIsNoShortOption", {"-:"}, {}, 64, "", "unknown option '-:'", {}},
    {"ValueThatLooksLikeAnOption", {"--get", "--help"}, {}, 64, "", "unknown field '--help'", {}},
    {"EmptyJoinedValue", {"--get="}, {}, 64, "", "unknown field ''", {}},
    {"DashAloneIsAWord", {"-", "--get", "bbs"}, {{"tarnwick.cfg", Old}}, 0, "Old BBS\n", "",
     {{"tarnwick.cfg", Old}}},
    {"DirectoryIsAFile", {"-C", "tarnwick.cfg", "--get", "sysop"}, {{"tarnwick.cfg", Old}}, 64, "",
     "cannot work in 'tarnwick.cfg'", {{"tarnwick.cfg", Old}}},
};

// Empty on purpose: it gives the suite its name and its parameter type, and all the work is in
// Check.
class ConfigureOptions : public testing::TestWithParam<OptionCase> {};
TEST_P(ConfigureOptions, OutputStatusAndFiles) { Check(Configure, "configure", GetParam()); }
// The row's name becomes the end of the test's name, as in
// CommandLine/ConfigureOptions.OutputStatusAndFiles/Help. GoogleTest therefore needs names that
// are unique within the table and made of letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(CommandLine, ConfigureOptions, testing::ValuesIn(ConfigureCases),
                         [](const testing::TestParamInfo<OptionCase>& c) { return std::string(c.param.name); });

// The rows pair each refusal with a file that must survive it. In "-yn" the valid -y comes first
// and the file is still kept, so the whole line has to be read before anything is erased. "-yC
// game" shows a cluster whose last letter takes the next word: the file in game goes, the one
// beside the folder stays. A folder named baseball.dat is left alone, and having nothing to delete
// is a success.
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

// A suite apart from ConfigureOptions, since both tables have rows called Help and Version and
// test names must not clash.
class UpgradeOptions : public testing::TestWithParam<OptionCase> {};
TEST_P(UpgradeOptions, OutputStatusAndFiles) { Check(Upgrade, "upgrade", GetParam()); }
INSTANTIATE_TEST_SUITE_P(CommandLine, UpgradeOptions, testing::ValuesIn(UpgradeCases),
                         [](const testing::TestParamInfo<OptionCase>& c) { return std::string(c.param.name); });

// The help names every option the program takes, the keys and every exit status, and fits
// an 80-column terminal.
TEST(CommandLineHelp, NamesEveryOptionWithinEightyColumns) {
  // Serves both runs: --help leaves no files behind, as the Help rows of the tables check, so one
  // run cannot disturb the next.
  ScratchDirectory scratch;
  const struct {
    const std::string& program;
    // Texts that must appear somewhere in the help. The statuses are written with blanks around
    // them, "  1 " for instance, so that a digit inside a larger number such as 129 does not pass
    // for them.
    std::vector<std::string> options;
  } programs[] = {
      {Configure,
       {"-C, --directory=DIR", "--get=FIELD", "(given once)", "--set=FIELD=VALUE", "code page 437", "--check",
        "--help", "--version", "Enter", "Esc", "Shift+F6 and Alt+2 are y, Alt+F7 is n", "  0 ", "  1 ", "  64 ",
        "  129 ", "error number", "signal"}},
      {Upgrade,
       {"-C, --directory=DIR", "-y, --yes", "--help", "--version", "Ctrl+\\", "Shift+F6", "Alt+2 are y, Alt+F7 is n",
        "  0 ", "  1 ", "  64 ", "  129 ", "  255 ", "error number", "signal"}},
  };
  for (const auto& p : programs) {
    const Finished run = RunWithoutTerminal(p.program, {"--help"}, scratch.path, "C.UTF-8");
    for (const std::string& option : p.options) EXPECT_NE(run.out.find(option), std::string::npos) << option;
    // Walks from one line feed to the next; end - start is the line's length without its line
    // feed, so 79 is the longest that passes. The length is in bytes, which makes a character
    // beyond ASCII count as more than one column.
    for (size_t start = 0, end; (end = run.out.find('\n', start)) != std::string::npos; start = end + 1)
      EXPECT_LT(end - start, 80u) << run.out.substr(start, end - start);
  }
}

// A value that cannot be written out is a failure, not a success with nothing printed: a
// script that stores it through a redirection onto a full disk must learn so.
TEST(CommandLineGet, ValueThatCannotBeWrittenIsAnError) {
  // Writing to /dev/full fails with "no space left on device", as on a full disk. Where the device
  // does not exist the test is skipped, since it could prove nothing.
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full here to stand for a full disk";
  // The options are one string because they are pasted into a shell script, where the shell splits
  // "--get sysop" into its two words. The location is the place named in the run-time error
  // report, which differs between the two options.
  const struct {
    const char* options;
    std::string file;
    const char* location;
  } runs[] = {
      {"--get sysop", DefaultFile, "0001:0410"},
      {"--check", "a\nb\nc\n", "0001:0420"},  // a finding that cannot be told is no clean bill either
  };
  for (const auto& r : runs) {
    SCOPED_TRACE(r.options);
    ScratchDirectory scratch;
    WriteBytes("tarnwick.cfg", r.file);
    // The word after the script, "sh", becomes $0, and the words added next become "$@", which
    // keeps each of them whole whatever characters it holds. Because of exec the program takes the
    // shell's place, so the status and messages seen are its own.
    std::vector<std::string> shell = {"-c", std::string("exec \"$@\" ") + r.options + " >/dev/full", "sh"};
    // The command may be more than one word, so each is passed as an argument of its own.
    for (const std::string& word : CommandFor(Configure)) shell.push_back(word);
    const Finished run = RunWithoutTerminal("/bin/sh", shell, scratch.path, "C.UTF-8");
    ASSERT_TRUE(run.end.exited);
    // The exit status is the number of the run-time error, the same 101 that both lines of
    // standard error give.
    EXPECT_EQ(run.end.status, 101);
    EXPECT_EQ(run.out, "");
    // The report ends in CR LF and the explaining line in LF alone; the comparison is exact so
    // that neither end can drift unnoticed.
    EXPECT_EQ(run.err, std::string("Runtime error 101 at ") + r.location +
                           ".\r\nconfigure: cannot write standard output: no space left on device (error 101)\n");
    EXPECT_EQ(ReadBytes("tarnwick.cfg"), r.file);
  }
}

// --check on files edited by hand: what it says of each (one line per finding, naming the
// line as the game counts them), its status, and the file left exactly as it was, in its
// bytes and its times, with nothing beside it made or removed.
struct CheckCase {
  const char* name;
  std::string file;
  // 0 when there is nothing to tell, 1 as soon as there is a finding, however many there are.
  // Every row with an empty out has 0 here.
  int status;
  std::string out;
};

void PrintTo(const CheckCase& c, std::ostream* out) { *out << c.name; }

// 45 characters over the 255 that are read of a value, so the finding has to give both numbers:
// 300 as the length and 255 as the cut.
const std::string Cut300 = std::string(300, 'x');

// How every finding begins; the rows add the line number and the rest. Lines are counted as the
// game reads them, which after a CR CR LF is not how an editor counts.
const std::string Name = "tarnwick.cfg: line ";

const CheckCase CheckCases[] = {
    // Silent: the editor's first three lines are the game's values, then blank lines and padding.
    {"Clean", DefaultFile, 0, ""},
    {"CleanWithoutTheLastLineEnd", "a\r\nb\r\nc", 0, ""},
    {"CleanWithAClosingCtrlZ", DefaultFile + "\x1a", 0, ""},
    {"CleanLongestValue", "a\r\n" + std::string(255, 'x') + "\r\nc\r\n", 0, ""},
    {"CrOnlyIsReadAsMeant", "a\rb\rc\r", 0, ""},
    {"AnEmptyLineAfterTheThird", DefaultFile + "\r\n", 0, ""},
    {"BlankLinesAfterTheThird", DefaultFile + "  \r\n\t\r\n\n", 0, ""},
    {"SeveralCtrlZAsPadding", DefaultFile + "\x1a\x1a\x1a", 0, ""},
    {"NulsAsPadding", DefaultFile + std::string(5, '\0'), 0, ""},
    {"CtrlZBeforeTheThirdLinesEnd", "a\r\nb\r\nc\x1a\r\n", 0, ""},
    {"CrCrLfAfterTheThirdValue", "a\r\nb\r\nc\r\r\n", 0, ""},

    // Line ends the game reads otherwise.
    {"LfOnly", "Ann\nThe Owl\nC:\\DOOR\n", 1,
     Name + "1: the lines end in LF only; the game reads the whole file as one line, the sysop's name, and the BBS "
            "name and the door file path as empty\n"},
    {"LfOnlyWithAClosingCtrlZ", "Ann\nThe Owl\nC:\\DOOR\n\x1a", 1,
     Name + "1: the lines end in LF only; the game reads the whole file, up to its Ctrl+Z, as one line, the sysop's "
            "name, and the BBS name and the door file path as empty\n"},
    {"LfOnlyFromTheSecondLine", "a\r\nb\nc\n", 1,
     Name + "2: the lines end in LF only from here on; the game reads the rest of the file as one line, the BBS "
            "name, and the door file path as empty\n"},
    {"LfOnlyOnTheLastLine", "a\r\nb\r\nc\n", 1,
     Name + "3: the line ends in LF only, not CR LF; the game takes the LF as part of the door file path\n"},
    {"Mixed", "a\r\nb\nc\r\n", 1,
     Name + "2: a line ends in LF only, not CR LF; the game reads it and the next line as one, the BBS name, LF and "
            "all\n" +
         Name + "3: the file ends before this line, after 2 lines; the game reads the door file path as empty\n"},
    {"LfCr", "a\n\rb\r\nc\r\n", 1,
     Name + "1: the line ends in LF CR, not CR LF; the game takes the LF as part of the sysop's name and the CR as "
            "its end\n"},
    {"CrCrLf", "a\r\r\nb\r\r\nc\r\r\n", 1,
     Name + "1: the line ends in CR CR LF; the game ends it at the first CR and reads the CR LF as an empty line: "
            "the BBS name is read as empty, and the door file path from the next line\n" +
         Name + "4: the file goes on after the third line; the game never reads it, and a save drops it\n"},
    {"CrCrLfOnTheSecondLine", "a\r\nb\r\r\nc\r\n", 1,
     Name + "2: the line ends in CR CR LF; the game ends it at the first CR and reads the CR LF as an empty line: "
            "the door file path is read as empty, and the next line is never read\n" +
         Name + "4: the file goes on after the third line; the game never reads it, and a save drops it\n"},

    // Fewer than three lines.
    {"TwoLines", "a\r\nb\r\n", 1,
     Name + "3: the file ends before this line, after 2 lines; the game reads the door file path as empty\n"},
    {"OneLine", "a\r\n", 1,
     Name + "2: the file ends before this line, after 1 line; the game reads the BBS name and the door file path as "
            "empty\n"},
    {"OneLineEndedByCrAtTheEnd", "a\r", 1,
     Name + "2: the file ends before this line, after 1 line; the game reads the BBS name and the door file path as "
            "empty\n"},
    {"SecondLineWithoutLineEnd", "a\r\nb", 1,
     Name + "2: the file ends in this line, with no line end; the game reads the door file path as empty\n"},
    {"Empty", "", 1, Name + "1: the file is empty; the game reads all three values as empty\n"},
    {"TwoLinesAndPadding", "a\r\nb\r\n\x1a", 1,
     Name + "3: a Ctrl+Z ends the file before this line; the game reads the door file path as empty\n"},

    // Values over 255 characters: nothing past the cut is told.
    {"ValueOf300Characters", "a\r\n" + Cut300 + "\r\nc\r\n", 1,
     Name + "2: the BBS name is 300 characters long; the game reads only the first 255, and a save keeps only "
            "those\n"},
    {"NulPastTheCut", std::string(279, 'x') + '\0' + std::string(20, 'x') + "\r\nb\r\nc\r\n", 1,
     Name + "1: the sysop's name is 300 characters long; the game reads only the first 255, and a save keeps only "
            "those\n"},
    {"CtrlZPastTheCut", std::string(280, 'x') + "\x1a" + std::string(19, 'x') + "\r\nb\r\nc\r\n", 1,
     Name + "1: the sysop's name is 280 characters long, up to a Ctrl+Z that ends the file; the game reads only the "
            "first 255, and the BBS name and the door file path as empty; the rest of the file is never read, and a "
            "save drops it\n"},

    // Ctrl+Z inside the first three values.
    {"CtrlZInTheFirstLine", "An\x1an\r\nb\r\nc\r\n", 1,
     Name + "1: a Ctrl+Z at column 3 ends the file; the game reads the sysop's name only up to there, and the BBS "
            "name and the door file path as empty; the rest of the file is never read, and a save drops it\n"},
    {"CtrlZInTheSecondLine", "a\r\nb\x1a" "b\r\nc\r\n", 1,
     Name + "2: a Ctrl+Z at column 2 ends the file; the game reads the BBS name only up to there, and the door file "
            "path as empty; the rest of the file is never read, and a save drops it\n"},
    {"CtrlZInTheThirdLine", "a\r\nb\r\nC:\\\x1a\\DOOR\r\n", 1,
     Name + "3: a Ctrl+Z at column 4 ends the file; the game reads the door file path only up to there; the rest of "
            "the file is never read, and a save drops it\n"},
    {"CtrlZStartingTheSecondLine", "a\r\n\x1a", 1,
     Name + "2: a Ctrl+Z ends the file before this line; the game reads the BBS name and the door file path as "
            "empty\n"},
    {"CtrlZBetweenCrAndLf", "a\r\x1a\nb\r\nc\r\n", 1,
     Name + "2: a Ctrl+Z ends the file before this line; the game reads the BBS name and the door file path as "
            "empty; the rest of the file is never read, and a save drops it\n"},

    // Bytes the game takes otherwise than an editor shows them.
    {"Nul", Bytes({'A', 'n', 0, 'n'}) + "\r\nb\r\nc\r\n", 1,
     Name + "1: the sysop's name holds a control character (code 0) at column 3; the game takes it as part of the "
            "value\n"},
    {"TabAndDelete", "a\r\nThe\tOwl\r\nC:\\\x7f\r\n", 1,
     Name + "2: the BBS name holds a control character (code 9) at column 4; the game takes it as part of the "
            "value\n" +
         Name + "3: the door file path holds a control character (code 127) at column 4; the game takes it as part "
                "of the value\n"},
    {"Utf8Text", "Jos\xc3\xa9\r\nb\r\nc\r\n", 1,
     Name + "1: the sysop's name holds text in UTF-8 from column 4; the game shows each of its bytes as a character "
            "of code page 437\n"},
    {"CodePage437TextIsNoUtf8", Bytes({'J', 'o', 's', 130}) + "\r\nb\r\nc\r\n", 0, ""},
    {"ByteOrderMark", "\xef\xbb\xbf" + DefaultFile, 1,
     Name + "1: the file begins with a UTF-8 byte order mark; the game reads its 3 bytes as the start of the sysop's "
            "name\n"},
    {"Utf16", std::string("\xff\xfe" "a\0\r\0\n\0b\0\r\0\n\0c\0\r\0\n\0", 20), 1,
     Name + "1: the file is UTF-16 text, two bytes to a character; the game reads it byte by byte as code page 437, "
            "NULs and all: save it as plain text\n"},
    {"Utf16WithoutItsMark", std::string("a\0\r\0\n\0b\0\r\0\n\0c\0\r\0\n\0", 18), 1,
     Name + "1: the file is UTF-16 text, two bytes to a character; the game reads it byte by byte as code page 437, "
            "NULs and all: save it as plain text\n"},

    // A Ctrl+Z as the last byte of a read: what follows it is in the next.
    {"CtrlZAtTheEndOfARead", std::string(ConfigurationBlockSize - 1, 'x') + "\x1a" + "b\r\nc\r\n", 1,
     Name + "1: the sysop's name is " + std::to_string(ConfigurationBlockSize - 1) +
         " characters long, up to a Ctrl+Z that ends the file; the game reads only the first 255, and the BBS name "
         "and the door file path as empty; the rest of the file is never read, and a save drops it\n"},
    {"CtrlZEndingTheFileAtTheEndOfARead", std::string(ConfigurationBlockSize - 1, 'x') + "\x1a", 1,
     Name + "1: the sysop's name is " + std::to_string(ConfigurationBlockSize - 1) +
         " characters long, up to a Ctrl+Z that ends the file; the game reads only the first 255, and the BBS name "
         "and the door file path as empty\n"},

    // Text after the third line.
    {"LinesAfterTheThird", Old, 1,
     Name + "4: the file goes on after the third line; the game never reads it, and a save drops it\n"},
    {"SeveralInOneFile", "a\r\n" + Cut300 + "\r\nc\r\nd\r\n", 1,
     Name + "2: the BBS name is 300 characters long; the game reads only the first 255, and a save keeps only "
            "those\n" +
         Name + "4: the file goes on after the third line; the game never reads it, and a save drops it\n"},
};

// Holds no state; it ties the test below to CheckCase rows in place of OptionCase ones.
class ConfigureCheck : public testing::TestWithParam<CheckCase> {};

// Does not go through Check, which compares names and contents only: a file rewritten with the
// same bytes would pass there. Here the file's times and inode are compared as well, so even such
// a rewrite is caught.
TEST_P(ConfigureCheck, SaysWhatTheGameReadsAndWritesNothing) {
  const CheckCase& c = GetParam();
  ScratchDirectory scratch;
  WriteBytes("tarnwick.cfg", c.file);
  // What a killed save left stays too (a name a save's cleanup removes): the check removes nothing.
  WriteBytes(".tarnwick.cfg.k1ll3d00", "half");
  // Taken after both files are written and before the run, so it also holds the leftover; reading
  // the files here changes no time that is compared later.
  const Files before = FilesIn(scratch.path);
  // The keyword struct is needed because stat is also the name of the function called next. Access
  // time is left out of the comparison below, since merely reading the file may move it.
  struct stat was {};
  ASSERT_EQ(stat("tarnwick.cfg", &was), 0);
  const Finished run = RunWithoutTerminal(Configure, {"--check"}, scratch.path, "C.UTF-8");
  ASSERT_TRUE(run.end.exited);
  EXPECT_EQ(run.end.status, c.status);
  EXPECT_EQ(run.out, c.out);
  EXPECT_EQ(run.err, "");
  // Equal maps mean three things at once: the file has its bytes, the leftover is still there and
  // nothing new lies beside them.
  EXPECT_EQ(FilesIn(scratch.path), before);
  struct stat is {};
  ASSERT_EQ(stat("tarnwick.cfg", &is), 0);
  // Modification time moves when content is written. Seconds and nanoseconds are both compared, as
  // a quick run would often end within the same second.
  EXPECT_EQ(is.st_mtim.tv_sec, was.st_mtim.tv_sec);
  EXPECT_EQ(is.st_mtim.tv_nsec, was.st_mtim.tv_nsec);
  // Change time also moves when only the mode, owner or links change, and a program cannot set it
  // back the way it can the modification time.
  EXPECT_EQ(is.st_ctim.tv_sec, was.st_ctim.tv_sec);
  EXPECT_EQ(is.st_ctim.tv_nsec, was.st_ctim.tv_nsec);
  // A save that writes a new file and renames it over the old one leaves a different inode, even
  // where the bytes are equal.
  EXPECT_EQ(is.st_ino, was.st_ino) << "the file was replaced";
}

INSTANTIATE_TEST_SUITE_P(CommandLine, ConfigureCheck, testing::ValuesIn(CheckCases),
                         [](const testing::TestParamInfo<CheckCase>& c) { return std::string(c.param.name); });

// A run that draws nothing and fails leaves standard output empty, so that a script that
// stores it stores nothing; standard error has the report, then its words, in that order.
TEST(CommandLineFailures, ReportThenWordsOnStandardError) {
  // Check does not fit these runs, as it accepts one line of standard error at most; here the full
  // text is compared, both lines and their different line ends.
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    Files before;
    int status;
    // Standard error as a whole. The numbers in it agree with the status: error 002 in the report,
    // "(error 2)" in the words and exit status 2.
    std::string err;
  } runs[] = {
      {"GetWithoutTheFile", {"--get", "sysop"}, {}, 2,
       "Runtime error 002 at 0001:0210.\r\n"
       "configure: cannot open tarnwick.cfg: no such file or directory (error 2)\n"},
      {"CheckWithoutTheFile", {"--check"}, {}, 2,
       "Runtime error 002 at 0001:0210.\r\n"
       "configure: cannot open tarnwick.cfg: no such file or directory (error 2)\n"},
      {"SetOverADirectory", {"--set", "sysop=Ann"}, {{"tarnwick.cfg/", ""}}, 5,
       "Runtime error 005 at 0001:0110.\r\n"
       "configure: cannot create tarnwick.cfg: is a directory, not an ordinary file (error 5)\n"},
  };
  for (const auto& r : runs) {
    SCOPED_TRACE(r.name);
    ScratchDirectory scratch;
    LayOut(r.before);
    const Finished run = RunWithoutTerminal(Configure, r.arguments, scratch.path, "C.UTF-8");
    // ASSERT leaves the whole test, so the runs after this one are not tried; the EXPECT checks
    // below let the loop go on.
    ASSERT_TRUE(run.end.exited);
    EXPECT_EQ(run.end.status, r.status);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, r.err);
  }
}

// upgrade -y whose erase fails, run where file permissions bind it: the report and its
// words on standard error, the words naming the step (the open of a file that may not be
// read, the erase of a read-only one), and the file kept.
TEST(CommandLineFailures, UpgradeAnsweredReportsOnStandardError) {
  // The mode decides how far the program gets. 0444 lets the file be opened, and the erase is what
  // fails; 0200 lets nobody read it, so the open already fails. The two reports therefore name
  // different locations and steps.
  const struct {
    mode_t mode;
    std::string err;
  } files[] = {
      {0444, "Runtime error 005 at 0002:0138.\r\nupgrade: cannot erase baseball.dat: permission denied (error 5)\n"},
      {0200, "Runtime error 005 at 0002:0110.\r\nupgrade: cannot open baseball.dat: permission denied (error 5)\n"},
  };
  for (const auto& f : files) {
    // A failure message shows the mode in decimal: 292 for 0444 and 128 for 0200.
    SCOPED_TRACE(f.mode);
    ScratchDirectory scratch;
    // File permissions do not hold back a superuser, so the run needs an arrangement under which
    // they count. Where that cannot be had, the reason is in whyUnavailable and the test is
    // skipped instead of reporting a refusal that never came.
    RestrictedStart start(UnprivilegedRun(), Upgrade, scratch.path);
    if (!start.whyUnavailable.empty()) GTEST_SKIP() << start.whyUnavailable;
    WriteBytes("baseball.dat", GameData, f.mode);
    // Fills in the options that the RestrictedStart has prepared, where RunWithoutTerminal would
    // build its own and lose the restriction.
    start.options.arguments = {"-y"};
    start.options.controllingTerminal = false;
    PtySession session;
    ASSERT_TRUE(session.Start(start.options)) << session.Error();
    const ProgramEnd end = session.WaitForEnd();
    ASSERT_TRUE(end.exited);
    EXPECT_EQ(end.status, 5);
    EXPECT_EQ(session.StandardOutput(), "");
    EXPECT_EQ(session.StandardError(), f.err);
    // Needed before the file is read back, since mode 0200 would refuse its owner too. It also
    // fails if the file is gone, so it is the first proof that nothing was erased.
    ASSERT_EQ(chmod("baseball.dat", 0644), 0);
    EXPECT_EQ(ReadBytes("baseball.dat"), GameData);
  }
}

// The program with standard output sent to a file (or, for nullptr, to a pipe whose reader
// is gone) and SIGPIPE as a fresh process has it: how it ended and its standard error.
struct SunkRun {
  // Stays -1 when a pipe or the start fails. WIFEXITED is false for that value, so the caller's
  // first check fails instead of taking it for a normal end.
  int waitStatus = -1;
  std::string err;
};

// Starts the program directly with posix_spawn, as the test needs control over where standard
// output goes and over SIGPIPE. Standard error comes back through a pipe, is read to its end, and
// only then is the process waited for.
SunkRun RunWithOutputTo(const std::string& program, const char* option, const char* file) {
  SunkRun run;
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) return run;
  // Closed before the program starts, so that it does not inherit the reading end. Then no reader
  // exists anywhere, and a write into out[1] fails with a broken pipe.
  close(out[0]);
  const int sink = file != nullptr ? open(file, O_WRONLY) : out[1];
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // These copies are made in the new process only; the test's own standard output and error stay
  // as they are.
  posix_spawn_file_actions_adddup2(&actions, sink, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  // A process inherits ignored signals. If the tests run with SIGPIPE ignored, the program would
  // merely get a write error and never show whether it deals with the signal itself, so the signal
  // is put back to its default action.
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  // Without this flag the set of signals given above is not looked at.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  std::vector<std::string> words = CommandFor(program);
  words.push_back(option);
  std::vector<char*> argv;
  // The pointers lead into the strings of words, which is why the loop takes them by reference and
  // why words must not be changed until the program has been started.
  for (std::string& word : words) argv.push_back(word.data());
  // The argument list ends with a null pointer; without it the call would read past the last word.
  argv.push_back(nullptr);
  pid_t pid = -1;
  // Returns 0 or an error number, and does not report through errno. The name is looked up in PATH
  // when it holds no slash.
  const int spawned = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // For a closed pipe the sink is out[1] itself, which the next line closes; closing it here as
  // well would close the same descriptor twice.
  if (file != nullptr) close(sink);
  close(out[1]);
  // Has to happen before the reading below: while the test still holds a writing end, the pipe has
  // no end of file and the loop would wait forever.
  close(err[1]);
  char buffer[512];
  // Reads until the program's end closes the pipe. Reading comes before waiting, because a program
  // that fills the pipe would stand still until someone reads, and waiting first would then block
  // both.
  for (ssize_t n; (n = read(err[0], buffer, sizeof buffer)) > 0;) run.err.append(buffer, static_cast<size_t>(n));
  close(err[0]);
  if (spawned == 0) waitpid(pid, &run.waitStatus, 0);
  return run;
}

// --help and --version whose text cannot be written out end with status 1 and one line
// on standard error, as the GNU tools do, never with 0 or unseen by SIGPIPE.
TEST(CommandLineHelp, TextThatCannotBeWrittenIsAFailure) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full here to stand for a full disk";
  const struct {
    const std::string& program;
    const char* name;
    const char* option;
    // nullptr stands for the pipe without a reader, as in RunWithOutputTo.
    const char* file;
    const char* words;
  } runs[] = {
      {Configure, "configure", "--help", "/dev/full", "no space left on device"},
      {Configure, "configure", "--version", "/dev/full", "no space left on device"},
      {Upgrade, "upgrade", "--help", "/dev/full", "no space left on device"},
      {Upgrade, "upgrade", "--version", "/dev/full", "no space left on device"},
      {Configure, "configure", "--help", nullptr, "broken pipe"},
      {Upgrade, "upgrade", "--version", nullptr, "broken pipe"},
  };
  for (const auto& r : runs) {
    SCOPED_TRACE(std::string(r.name) + " " + r.option + " into " + (r.file != nullptr ? r.file : "a closed pipe"));
    const SunkRun run = RunWithOutputTo(r.program, r.option, r.file);
    // Fails if SIGPIPE killed the program, which would leave no exit status and no message for the
    // checks that follow.
    ASSERT_TRUE(WIFEXITED(run.waitStatus)) << "wait status " << run.waitStatus;
    EXPECT_EQ(WEXITSTATUS(run.waitStatus), 1);
    // The whole of standard error, so a run-time error report in front of the line, as --get
    // prints on a full disk, would fail here.
    EXPECT_EQ(run.err, std::string(r.name) + ": write error: " + r.words + "\n");
  }
}

// A file size limit below the new content (40 bytes), crossed in its last line: the system
// takes that write only in part and refuses the rest. The save must fail as on a full
// disk and keep the old file, not rename a cut file over it; SIGXFSZ is left as a fresh
// process has it, so the program must ignore it itself.
TEST(CommandLineSet, AFileSizeLimitKeepsTheOldFile) {
  // The shell's "command -v" gives a status other than 0 when the tool is not found.
  if (std::system("command -v prlimit >/dev/null") != 0) GTEST_SKIP() << "prlimit (util-linux) is not installed";
  ScratchDirectory scratch;
  WriteBytes("tarnwick.cfg", Old);
  // The first two lines of the new content take 11 and 9 bytes, so the limit of 30 falls ten bytes
  // into the door file path. The single quotes keep the shell from touching the backslashes. trap
  // sets SIGXFSZ to its default, and the two programs started in turn, prlimit and then configure,
  // inherit that along with the limit.
  std::vector<std::string> shell = {
      "-c", "trap - XFSZ; exec prlimit --fsize=30 \"$@\" --set 'dorinfo=C:\\DOOR\\DORINFO1.DEF'", "sh"};
  for (const std::string& word : CommandFor(Configure)) shell.push_back(word);
  const Finished run = RunWithoutTerminal("/bin/sh", shell, scratch.path, "C.UTF-8");
  // The default action of SIGXFSZ is to end the process, so a program that did not ignore it would
  // be stopped at this check.
  ASSERT_TRUE(run.end.exited) << "ended by signal " << run.end.signal;
  EXPECT_EQ(run.end.status, 101) << run.err;
  // Old with its fourth line still in place, and no half-written temporary file beside it.
  EXPECT_EQ(FilesIn(scratch.path), (Files{{"tarnwick.cfg", Old}}));
}

// Options after a word are taken even where the environment asks the C library for
// POSIX's stop at the first word.
TEST(CommandLineOrder, OptionsAfterWordsUnderPosixlyCorrect) {
  ScratchDirectory scratch;
  WriteBytes("tarnwick.cfg", Old);
  // The last argument sets POSIXLY_CORRECT. If reading stopped at "here", --get would be just
  // another word and the run would end with status 1 for want of a terminal, as
  // OnlyWordsStillNeedTheTerminal shows.
  const Finished run = RunWithoutTerminal(Configure, {"here", "--get", "bbs"}, scratch.path, "C.UTF-8", "1");
  EXPECT_EQ(run.end.status, 0) << run.err;
  EXPECT_EQ(run.out, "Old BBS\n");
}

// Run under the installed command's name, its messages carry that name.
TEST(CommandLineName, MessagesUseTheNameItWasRunAs) {
  ScratchDirectory scratch;
  // A link's target is resolved from the link's own folder, so this works as long as the binary's
  // path is absolute.
  ASSERT_EQ(symlink(Configure.c_str(), "varnholt-configure"), 0);
  // Run by its full path, yet the messages below hold only the last part of it,
  // "varnholt-configure", without the folder.
  const std::string command = scratch.path + "/varnholt-configure";
  const struct {
    std::vector<std::string> arguments;
    int status;
    // Both outputs are compared whole. The three runs cover the places where the name is used: the
    // version text, the refusal with its pointer to the help, and the failure without a terminal.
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
  // rfind with position 0 can match only at the very beginning, so this asks whether the help
  // starts with that line, without searching the rest.
  EXPECT_EQ(help.out.rfind("Usage: varnholt-configure [OPTION]...\n", 0), 0u) << help.out;
}

}  // namespace
