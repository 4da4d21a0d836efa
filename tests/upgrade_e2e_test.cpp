// The real upgrade program in a terminal emulator: its warning and question, every answer,
// what it deletes and what it leaves, the break key, a file it may not delete, and the
// terminal's own colours kept throughout.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <regex>
#include <string>

#include "program_screens.h"
#include "program_waits.h"
#include "pty_session.h"
#include "restricted_runs.h"
#include "scratch_directory.h"
#include "vterm_device.h"

namespace {

const std::string Upgrade = UPGRADE_BINARY;
const char* const Heading = "Varnholt Version Upgrade Program";
const char* const Warning = "I Am Going To Delete The Old Baseball.Dat File";
const char* const Question = "Continue? (Y/N)";
const std::string GameData = "old game data\x1a\xff";

// The three lines of the dialogue, then row 4 as given (after "^C" on row 3 for a break),
// everything in the terminal's own colours, and every other cell blank.
std::string UpgradeScreenDiffers(const VtermScreen& screen, const std::string& row3, const std::string& row4) {
  std::string d = CellsDiffer(screen, 1, 1, Heading + std::string(80 - 32, ' '), DefaultColour, DefaultColour);
  d += CellsDiffer(screen, 1, 2, Warning + std::string(80 - 46, ' '), DefaultColour, DefaultColour);
  d += CellsDiffer(screen, 1, 3, row3 + std::string(80 - row3.size(), ' '), DefaultColour, DefaultColour);
  d += CellsDiffer(screen, 1, 4, row4 + std::string(80 - row4.size(), ' '), DefaultColour, DefaultColour);
  for (int row = 5; row <= 25; ++row) d += BlanksDiffer(screen, row, 1, 80, DefaultColour);
  return d;
}

class UpgradeRun : public testing::Test {
 protected:
  ScratchDirectory directory;
  PtySession session;
  VtermScreen& Screen() { return session.Screen(); }

  // Started and waiting at the question, the cursor right after it.
  void StartAtQuestion(PtyOptions options) {
    ASSERT_TRUE(session.Start(options)) << session.Error();
    ASSERT_TRUE(Shows(session, [&]() -> std::string {
      const std::string d = UpgradeScreenDiffers(Screen(), Question, "");
      if (!d.empty()) return d;
      return Screen().CursorColumn() == 16 && Screen().CursorRow() == 3 ? "" : "the cursor is not after the question\n";
    }));
  }
  void StartAtQuestion() { StartAtQuestion(ProgramIn(Upgrade, directory.path)); }
  void ExpectFinalScreen(const std::string& row3, const std::string& row4) {
    EXPECT_EQ(UpgradeScreenDiffers(Screen(), row3, row4), "");
    EXPECT_EQ(Screen().CursorColumn(), 1);
    EXPECT_EQ(Screen().CursorRow(), 5);
    EXPECT_TRUE(Screen().CursorVisible());
    EXPECT_EQ(Screen().Bells(), 0);
  }
};

// What the directory holds at start, the keys typed at the question (or typed ahead, before
// the program starts), and what comes of it.
struct AnswerCase {
  const char* name;
  void (*prepare)();
  std::string keys;
  std::string typedAhead;
  const char* closing;
  const char* removed;  // the entry deleted, or nullptr
};

void PrintTo(const AnswerCase& c, std::ostream* out) { *out << c.name; }

void DataFile() { WriteBytes("baseball.dat", GameData); }
void UpperCaseDataFile() { WriteBytes("BASEBALL.DAT", GameData); }
void DataDirectory() {
  mkdir("baseball.dat", 0755);
  WriteBytes("baseball.dat/inside", GameData);
}
void HiddenLookAlike() { WriteBytes(".baseball.dat", GameData); }
void Nothing() {}

class UpgradeAnswers : public UpgradeRun, public testing::WithParamInterface<AnswerCase> {};

TEST_P(UpgradeAnswers, DeleteOnlyOnYes) {
  const AnswerCase& c = GetParam();
  c.prepare();
  DirectorySnapshot expected = SnapshotDirectory();
  if (c.removed) {
    ASSERT_EQ(expected.erase(c.removed), 1u);
  }
  PtyOptions options = ProgramIn(Upgrade, directory.path);
  options.typedAhead = c.typedAhead;
  if (c.typedAhead.empty()) {
    StartAtQuestion(options);
  } else {
    ASSERT_TRUE(session.Start(options)) << session.Error();
  }
  session.Send(c.keys);
  EXPECT_EQ(EndingDiffers(session, 0), "");
  ExpectFinalScreen(Question, c.closing);
  EXPECT_EQ(SnapshotDirectory(), expected) << Describe(SnapshotDirectory());
  if (PathExists("baseball.dat/inside")) {
    EXPECT_EQ(ReadBytes("baseball.dat/inside"), GameData);
  }
  EXPECT_EQ(session.StandardOutput(), "");
}

const AnswerCase AnswerCases[] = {
    {"LowerNAborts", DataFile, "n", "", "Aborted ...", nullptr},
    {"UpperNAborts", DataFile, "N", "", "Aborted ...", nullptr},
    {"LowerYDeletes", DataFile, "y", "", "Done ...", "baseball.dat"},
    {"UpperYDeletes", DataFile, "Y", "", "Done ...", "baseball.dat"},
    {"YWithNoFileIsDone", Nothing, "y", "", "Done ...", nullptr},
    {"ADirectoryIsNotTheFile", DataDirectory, "y", "", "Done ...", nullptr},
    {"AHiddenLookAlikeStays", HiddenLookAlike, "y", "", "Done ...", nullptr},
    {"TheNameInUpperCaseIsTheFile", UpperCaseDataFile, "y", "", "Done ...", "BASEBALL.DAT"},
    {"YTypedBeforeTheStartAnswers", DataFile, "", "y", "Done ...", "baseball.dat"},
    {"NTypedBeforeTheStartAnswers", DataFile, "", "n", "Aborted ...", nullptr},
    // Extended codes are compared too: Shift+F6 is 89 (Y), Alt+F7 is 110 (n).
    {"ShiftF6IsY", DataFile, "\x1b[17;2~", "", "Done ...", "baseball.dat"},
    {"AltF7IsN", DataFile, "\x1b[18;3~", "", "Aborted ...", nullptr},
    {"OtherKeysBeforeTheAnswerAreDropped", DataFile, "x\r\x03\t1n", "", "Aborted ...", nullptr},
};
INSTANTIATE_TEST_SUITE_P(Upgrade, UpgradeAnswers, testing::ValuesIn(AnswerCases),
                         [](const testing::TestParamInfo<AnswerCase>& c) { return std::string(c.param.name); });

// On a terminal that does not erase in colour, the end after each answer: the closing
// message in the terminal's own colours (a line feed and a CR around it), then the
// terminal restored (a CAN first, which
// ends any sequence a signal might have cut short), and nothing else: no cursor shape,
// which upgrade never changes.
TEST_F(UpgradeRun, TheEndOnScreenIsTheClosingLineAndTheRestore) {
  const struct {
    const char* answer;
    const char* closing;
  } answers[] = {{"y", "Done ..."}, {"n", "Aborted ..."}};
  for (const auto& a : answers) {
    PtySession run;
    PtyOptions options = ProgramIn(Upgrade, directory.path);
    options.environment = {{"TERM", "screen"}};
    ASSERT_TRUE(run.Start(options)) << run.Error();
    ASSERT_TRUE(Shows(run, [&] { return UpgradeScreenDiffers(run.Screen(), Question, ""); }));
    Settle(run);
    const size_t before = run.TerminalOutput().size();
    run.Send(a.answer);
    EXPECT_EQ(EndingDiffers(run, 0), "") << a.answer;
    EXPECT_EQ(UpgradeScreenDiffers(run.Screen(), Question, a.closing), "") << a.answer;
    EXPECT_EQ(PrintableBytes(run.TerminalOutput().substr(before)),
              PrintableBytes("\n\r" + std::string(a.closing) + "\n\r\x1b[m\x1b[?25h"))
        << a.answer;
  }
}

TEST_F(UpgradeRun, EnterEscAndCtrlCAreIgnoredWithoutABell) {
  DataFile();
  StartAtQuestion();
  session.Send("\r");
  ASSERT_TRUE(TypeAndLetTheKeysBeTaken(session, "\x1b"));  // Esc alone, not a sequence's start
  session.Send("\x03\x1b[A");
  Settle(session);
  EXPECT_TRUE(session.Running()) << "still at the question";
  EXPECT_EQ(UpgradeScreenDiffers(Screen(), Question, ""), "") << "nothing is echoed";
  EXPECT_EQ(Screen().CursorColumn(), 16);
  EXPECT_EQ(Screen().Bells(), 0);
  session.Send("n");
  EXPECT_EQ(EndingDiffers(session, 0), "");
  ExpectFinalScreen(Question, "Aborted ...");
  EXPECT_EQ(ReadBytes("baseball.dat"), GameData);
}

TEST_F(UpgradeRun, TheBreakKeyAtTheQuestionEndsWith255AndDeletesNothing) {
  DataFile();
  StartAtQuestion();
  session.Send("\x1c");
  EXPECT_EQ(EndingDiffers(session, 255), "");
  // "^C" right after the question, then a line end.
  EXPECT_EQ(UpgradeScreenDiffers(Screen(), std::string(Question) + "^C", ""), "");
  EXPECT_EQ(Screen().CursorColumn(), 1);
  EXPECT_EQ(Screen().CursorRow(), 4);
  EXPECT_TRUE(Screen().CursorVisible());
  EXPECT_EQ(ReadBytes("baseball.dat"), GameData);
  EXPECT_EQ(session.StandardOutput(), "") << "no run-time error report";
}

class UpgradeReadOnlyFile : public UpgradeRun, public testing::WithParamInterface<RestrictedRun> {};

TEST_P(UpgradeReadOnlyFile, IsNotDeletedAndGivesError5) {
  const RestrictedStart start(GetParam(), Upgrade, directory.path);
  if (!start.whyUnavailable.empty()) GTEST_SKIP() << start.whyUnavailable;
  WriteBytes("baseball.dat", GameData, 0444);
  StartAtQuestion(start.options);
  EXPECT_EQ(RestrictionDiffers(GetParam(), session.Pid()), "");
  session.Send("y");
  EXPECT_EQ(EndingDiffers(session, 5), "");
  EXPECT_TRUE(std::regex_match(session.StandardOutput(), std::regex("Runtime error 005 at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n")))
      << session.StandardOutput();
  EXPECT_EQ(session.StandardError(), "upgrade: cannot erase baseball.dat: permission denied (error 5)\n");
  // The report stands where the cursor was, right after the question; no closing message.
  EXPECT_EQ(UpgradeScreenDiffers(Screen(), Question, ""), "");
  EXPECT_EQ(Screen().CursorColumn(), 16);
  EXPECT_EQ(Screen().CursorRow(), 3);
  EXPECT_EQ(ReadBytes("baseball.dat"), GameData);
}

INSTANTIATE_TEST_SUITE_P(Upgrade, UpgradeReadOnlyFile, testing::ValuesIn(RestrictedRuns()),
                         [](const testing::TestParamInfo<RestrictedRun>& run) { return std::string(run.param.name); });

}  // namespace
