// Signals sent to the real programs by other programs: SIGINT is the break (upgrade ends
// with 255, configure ignores it), and the signals that end a process end them by that
// signal with the terminal's mode restored and nothing written, even while the terminal
// takes no output.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>

#include "config_texts.h"
#include "process_stat.h"
#include "program_screens.h"
#include "program_waits.h"
#include "pty_session.h"
#include "scratch_directory.h"

namespace {

const std::string Configure = CONFIGURE_BINARY;
const std::string Upgrade = UPGRADE_BINARY;

// A way out the program did not choose gives the screen back: every cell blank in the
// terminal's own colours, the cursor shown at the top left, where the shell's "Terminated"
// and its prompt then go.
void ExpectScreenGivenBack(PtySession& session) {
  EXPECT_EQ(ClearedScreenDiffers(session.Screen(), DefaultColour, DefaultColour), "");
  EXPECT_TRUE(session.Screen().CursorVisible());
  EXPECT_EQ(session.Screen().CursorColumn(), 1);
  EXPECT_EQ(session.Screen().CursorRow(), 1);
}

struct SignalCase {
  const char* name;
  bool upgrade;
  std::string keys;  // typed first, to reach the place where the signal comes
  int row;           // the row that shows the program got there
  const char* rowText;
  int signal;
  int status;        // the exit status expected, or -1: ended by the signal itself
};

void PrintTo(const SignalCase& c, std::ostream* out) { *out << c.name; }

class SignalSent : public testing::TestWithParam<SignalCase> {
 protected:
  ScratchDirectory directory;
  PtySession session;
};

TEST_P(SignalSent, EndsAsItShouldWritingNothing) {
  const SignalCase& c = GetParam();
  WriteBytes("tarnwick.cfg", OldFile);
  WriteBytes("baseball.dat", "game data");
  const DirectorySnapshot before = SnapshotDirectory();
  ASSERT_TRUE(BringToWaitingPlace(session, ProgramIn(c.upgrade ? Upgrade : Configure, directory.path), c.upgrade,
                                  c.keys, c.row, c.rowText));

  session.Signal(c.signal);
  const ProgramEnd end = session.WaitForEnd();
  if (c.status >= 0) {
    EXPECT_TRUE(end.ended && end.exited && end.status == c.status) << DescribeEnd(end);
  } else {
    EXPECT_TRUE(end.ended && !end.exited && end.signal == c.signal) << DescribeEnd(end);
  }
  EXPECT_EQ(ModeDifferences(session.ModeBefore(), session.ModeNow()), "");
  ExpectScreenGivenBack(session);
  EXPECT_EQ(SnapshotDirectory(), before) << Describe(SnapshotDirectory());
  EXPECT_EQ(session.StandardOutput(), "");
}

const char* const Question = "Do you wish to Save & Exit? (Y/N) ->";
const SignalCase SignalCases[] = {
    {"ConfigureSigtermInTheForm", false, "\x1b[B", 7, "Old BBS", SIGTERM, -1},
    {"ConfigureSighupInTheEditor", false, "\rabc", 6, "Old Sysopabc", SIGHUP, -1},
    {"ConfigureSigtermAtTheQuestion", false, "\rabc\r\x1b", 23, Question, SIGTERM, -1},
    {"ConfigureSigquitInTheForm", false, "", 6, "Old Sysop", SIGQUIT, -1},
    {"ConfigureSigusr1InTheForm", false, "", 6, "Old Sysop", SIGUSR1, -1},
    {"UpgradeSigtermAtTheQuestion", true, "", 3, "Continue? (Y/N)", SIGTERM, -1},
    {"UpgradeSighupAtTheQuestion", true, "", 3, "Continue? (Y/N)", SIGHUP, -1},
};

// SIGTSTP from another program: stopped with the screen given back and the mode as found;
// SIGCONT draws the whole form again, raw, and the program goes on.
TEST(SignalSentToConfigure, StopGivesTheScreenBackAndContinueDrawsItAgain) {
  ScratchDirectory directory;
  PtySession session;
  WriteBytes("tarnwick.cfg", OldFile);
  const std::array<std::string, 3> values = {"Old Sysop", "Old BBS", "C:\\OLD\\DORINFO1.DEF"};
  ASSERT_TRUE(StartConfigure(session, ProgramIn(Configure, directory.path), values));
  session.Signal(SIGTSTP);
  ASSERT_EQ(session.WaitForStop(), SIGSTOP) << "not stopped";
  EXPECT_EQ(ModeDifferences(session.ModeBefore(), session.ModeNow()), "");
  ExpectScreenGivenBack(session);
  session.Signal(SIGCONT);
  ASSERT_TRUE(Shows(session, [&] { return FormDiffers(session.Screen(), values, 1); }));
  session.Send("\x1b[B");
  ASSERT_TRUE(Shows(session, [&] { return FormDiffers(session.Screen(), values, 2); }));
  session.Signal(SIGTERM);
  const ProgramEnd end = session.WaitForEnd();
  EXPECT_TRUE(end.ended && !end.exited && end.signal == SIGTERM) << DescribeEnd(end);
  ExpectScreenGivenBack(session);
}
INSTANTIATE_TEST_SUITE_P(Programs, SignalSent, testing::ValuesIn(SignalCases),
                         [](const testing::TestParamInfo<SignalCase>& c) { return std::string(c.param.name); });

// A terminal that has stopped reading (Scroll Lock, a stopped SSH client): the program's
// drawing waits for it, the signals do not.
struct StuckCase {
  const char* name;
  int signal;
  bool stops;  // SIGTSTP: stopped rather than ended
};

void PrintTo(const StuckCase& c, std::ostream* out) { *out << c.name; }

class SignalWhileOutputWaits : public testing::TestWithParam<StuckCase> {
 protected:
  ScratchDirectory directory;
  PtySession session;

  // Ctrl+L, each a redraw of the whole screen, until the program no longer reads keys:
  // it waits for room to write.
  testing::AssertionResult FillTheTerminal() {
    session.StopReading();
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < giveUp) {
      session.Send("\f");
      // Read, or the drawing before it holds the program: one redraw asked for at a time.
      const auto readOrHeld = [&] { return session.PendingInput() == 0 || WaitsForRoomToWrite(session.Pid()); };
      if (!session.WaitUntil(readOrHeld)) break;
      if (WaitsForRoomToWrite(session.Pid())) return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "the terminal never filled";
  }
};

TEST_P(SignalWhileOutputWaits, IsActedOnAtOnce) {
  const StuckCase& c = GetParam();
  WriteBytes("tarnwick.cfg", OldFile);
  const DirectorySnapshot before = SnapshotDirectory();
  ASSERT_TRUE(StartConfigure(session, ProgramIn(Configure, directory.path),
                             OldValues));
  ASSERT_TRUE(FillTheTerminal());

  session.Signal(c.signal);
  if (c.stops) {
    EXPECT_EQ(session.WaitForStop(1000), SIGSTOP) << "not stopped within a second";
  } else {
    const ProgramEnd end = session.WaitForEnd(1000);
    EXPECT_TRUE(end.ended && !end.exited && end.signal == c.signal) << "within a second: " << DescribeEnd(end);
  }
  EXPECT_EQ(ModeDifferences(session.ModeBefore(), session.ModeNow()), "");
  EXPECT_EQ(SnapshotDirectory(), before) << Describe(SnapshotDirectory());
}

const StuckCase StuckCases[] = {
    {"Sigterm", SIGTERM, false},
    {"Sighup", SIGHUP, false},
    {"Sigtstp", SIGTSTP, true},
};
INSTANTIATE_TEST_SUITE_P(Configure, SignalWhileOutputWaits, testing::ValuesIn(StuckCases),
                         [](const testing::TestParamInfo<StuckCase>& c) { return std::string(c.param.name); });

TEST(SignalSentToConfigure, SigintIsIgnored) {
  ScratchDirectory directory;
  PtySession session;
  WriteBytes("tarnwick.cfg", OldFile);
  ASSERT_TRUE(StartConfigure(session, ProgramIn(Configure, directory.path),
                             OldValues));
  session.Signal(SIGINT);
  session.Signal(SIGINT);
  session.Send("\x1b[B");
  ASSERT_TRUE(Shows(session, [&] {
    return FormDiffers(session.Screen(), OldValues, 2);
  }));
  EXPECT_TRUE(session.Running());
  session.Send("\x1b");
  ASSERT_TRUE(session.WaitForText(23, Question));
  session.Signal(SIGINT);
  session.Send("n");
  EXPECT_EQ(EndingDiffers(session, 0), "");
  EXPECT_EQ(ReadBytes("tarnwick.cfg"), OldFile);
}

TEST(SignalSentToUpgrade, SigintDrawsTheBreakAfterTheQuestion) {
  ScratchDirectory directory;
  PtySession session;
  WriteBytes("baseball.dat", "game data");
  const DirectorySnapshot before = SnapshotDirectory();
  ASSERT_TRUE(session.Start(ProgramIn(Upgrade, directory.path))) << session.Error();
  ASSERT_TRUE(session.WaitForCursor(16, 3)) << session.RowText(3);
  session.Signal(SIGINT);
  EXPECT_EQ(EndingDiffers(session, 255), "");
  EXPECT_EQ(session.RowText(3).substr(0, 17), "Continue? (Y/N)^C");
  EXPECT_EQ(session.Screen().CursorRow(), 4);
  EXPECT_EQ(session.Screen().CursorColumn(), 1);
  EXPECT_EQ(SnapshotDirectory(), before) << Describe(SnapshotDirectory());
  EXPECT_EQ(session.StandardOutput(), "");
}

}  // namespace
