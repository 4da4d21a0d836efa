// The Windows programs, configure.exe and upgrade.exe, run under wine in a pseudo-terminal and
// read back cell by cell through libvterm, as a sysop's console would show them: the form,
// moving and editing, the save question, the file written byte for byte, upgrade's question
// with both answers, a run-time error report, a window too small, and the console given back.
// They need a Windows build: scripts/cross win64 runs this test with VARNHOLT_WINDOWS_BUILD
// naming its folder; elsewhere it says SKIP.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <termios.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "config_texts.h"
#include "program_screens.h"
#include "pty_session.h"
#include "scratch_directory.h"

namespace {

const char* WindowsBuild() { return std::getenv("VARNHOLT_WINDOWS_BUILD"); }

// wine starts its server and services on a first run: more time than a Linux program needs.
constexpr int WineWait = 30000;

// The box's three field rows with the defaults, field `marked` in the highlight colours.
std::string FieldRowsDiffer(const VtermScreen& screen, int marked) {
  std::string d;
  for (int field = 1; field <= 3; ++field) d += FieldRowDiffers(screen, field, DefaultValues[field - 1], field == marked);
  return d;
}

// wine's console takes the terminal out of its line mode only once the program first waits
// for a key: keys typed before that are echoed by the terminal itself.  So a test types once
// the echo is off, as a user would find the program ready.
testing::AssertionResult ReadyForKeys(PtySession& session) {
  if (session.WaitUntil([&] { return (session.ModeNow().c_lflag & ECHO) == 0; }, WineWait))
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << "the terminal's echo stayed on";
}

class WindowsPrograms : public testing::Test {
 protected:
  void SetUp() override {
    if (WindowsBuild() == nullptr || *WindowsBuild() == 0)
      GTEST_SKIP() << "no Windows build named (scripts/cross win64 runs this with VARNHOLT_WINDOWS_BUILD)";
  }
  // The program of the Windows build, under wine in the build's own prefix.  wine draws its
  // console on the terminal only when its standard streams are that terminal, so they are:
  // the report and its words are then read from the screen, as a sysop sees them.
  PtyOptions Windows(const std::string& program, int columns = 80, int rows = 25) {
    const std::string build = WindowsBuild();
    PtyOptions options = ProgramIn(build + "/" + program, directory.path);
    options.prefix = {"/bin/sh", "-c", "exec \"$0\" \"$@\" </dev/tty >/dev/tty 2>&1",
                      std::string(SOURCE_DIR) + "/cmake/cross/wine_run", build + "/wine-prefix"};
    options.columns = columns;
    options.rows = rows;
    options.answersRequests = true;  // wine's console asks the terminal where its cursor is
    return options;
  }
  std::string File(const char* name) { return ReadBytes(directory.path + "/" + name); }

  ScratchDirectory directory;
  PtySession session;
};

TEST_F(WindowsPrograms, ConfigureFormMovingEditingAndSaving) {
  ASSERT_TRUE(session.Start(Windows("configure/configure.exe"))) << session.Error();
  ASSERT_TRUE(session.WaitForText(25, "Esc. To Exit & Save", WineWait)) << session.RowText(1);
  // Cell by cell, in the form's colours: the box's rows, field 1 marked.  (Not the whole
  // screen: wine shows the PC's grey on black as the terminal's own colours.)
  EXPECT_TRUE(Shows(session, [&] { return FieldRowsDiffer(session.Screen(), 1); }));
  EXPECT_EQ(File("tarnwick.cfg"), DefaultFile) << "the defaults are written before the form is drawn";
  ASSERT_TRUE(ReadyForKeys(session));

  session.Send("\x1b[B");  // Down: the second field marked
  EXPECT_TRUE(Shows(session, [&] { return FieldRowsDiffer(session.Screen(), 2); }));
  session.Send("\r");
  session.Send("Quay");
  session.Send("\r");
  ASSERT_TRUE(session.WaitForText(7, "FerrandelQuay")) << session.RowText(7);
  session.Send("\x1b");  // Esc: the save question at once, no Esc wait on Windows
  ASSERT_TRUE(session.WaitForText(23, "Do you wish to Save & Exit? (Y/N)")) << session.RowText(23);
  session.Send("y");
  const ProgramEnd end = session.WaitForEnd(WineWait);
  EXPECT_EQ(DescribeEnd(end), DescribeEnd({true, true, 0, 0}));
  EXPECT_EQ(File("tarnwick.cfg"), "System Operator\r\nFerrandelQuay\r\nC:\\Ra\\Dorinfo1.Def\r\n");
}

TEST_F(WindowsPrograms, ConfigureSaveQuestionAnsweredNo) {
  WriteBytes(directory.path + "/TARNWICK.CFG", "Sysop\r\nBoard\r\nC:\\DOOR\\DORINFO1.DEF\r\n");
  ASSERT_TRUE(session.Start(Windows("configure/configure.exe"))) << session.Error();
  ASSERT_TRUE(session.WaitForText(6, "Sysop", WineWait)) << session.StandardError();
  ASSERT_TRUE(ReadyForKeys(session));
  session.Send("\r");
  session.Send("X");
  session.Send("\r");
  ASSERT_TRUE(session.WaitForText(6, "SysopX"));
  session.Send("\x1b");
  ASSERT_TRUE(session.WaitForText(23, "(Y/N)"));
  session.Send("n");
  EXPECT_EQ(DescribeEnd(session.WaitForEnd(WineWait)), DescribeEnd({true, true, 0, 0}));
  EXPECT_EQ(File("TARNWICK.CFG"), "Sysop\r\nBoard\r\nC:\\DOOR\\DORINFO1.DEF\r\n");
}

TEST_F(WindowsPrograms, UpgradeDeletesOnYesOnly) {
  for (const char* answer : {"n", "y"}) {
    WriteBytes(directory.path + "/Baseball.Dat", "old game data\x1a");
    PtySession run;
    ASSERT_TRUE(run.Start(Windows("upgrade/upgrade.exe"))) << run.Error();
    ASSERT_TRUE(run.WaitForText(2, "I Am Going To Delete The Old Baseball.Dat File", WineWait)) << run.StandardError();
    ASSERT_TRUE(run.WaitForText(3, "Continue? (Y/N)"));
    ASSERT_TRUE(ReadyForKeys(run));
    run.Send(answer);
    EXPECT_EQ(DescribeEnd(run.WaitForEnd(WineWait)), DescribeEnd({true, true, 0, 0})) << answer;
    struct stat status;
    EXPECT_EQ(stat((directory.path + "/Baseball.Dat").c_str(), &status) == 0, *answer == 'n') << answer;
  }
}

TEST_F(WindowsPrograms, RunTimeErrorReport) {
  ASSERT_EQ(mkdir((directory.path + "/tarnwick.cfg").c_str(), 0755), 0);
  ASSERT_TRUE(session.Start(Windows("configure/configure.exe"))) << session.Error();
  const ProgramEnd end = session.WaitForEnd(WineWait);
  EXPECT_EQ(DescribeEnd(end), DescribeEnd({true, true, 5, 0}));
  EXPECT_TRUE(session.WaitForText(1, "Runtime error 005 at 0001:")) << session.RowText(1);
  EXPECT_TRUE(session.WaitForText(2, "configure: cannot create tarnwick.cfg: is a directory, not an ordinary file"))
      << session.RowText(2);
}

TEST_F(WindowsPrograms, WindowSmallerThan80x25) {
  ASSERT_TRUE(session.Start(Windows("configure/configure.exe", 60, 20))) << session.Error();
  EXPECT_EQ(DescribeEnd(session.WaitForEnd(WineWait)), DescribeEnd({true, true, 1, 0}));
  // 60 columns: the line goes on in the next row.
  EXPECT_TRUE(session.WaitForText(1, "configure: the console window is 60x20, smaller th")) << session.RowText(1);
  EXPECT_EQ(File("tarnwick.cfg"), "") << "no file touched";
}

// The screen's rows as text, joined.
std::string Shown(PtySession& session) {
  std::string text;
  for (int row = 1; row <= 25; ++row) text += session.RowText(row) + "\n";
  return text;
}

// The command line as on Linux, with Windows' /? for --help.
TEST_F(WindowsPrograms, CommandLine) {
  const struct {
    const char* program;
    std::vector<std::string> arguments;
    int status;
    const char* shows;
  } cases[] = {
      {"configure/configure.exe", {"/?"}, 0, "--help             show this help and end"},
      {"upgrade/upgrade.exe", {"/?"}, 0, "show this help and end"},
      {"configure/configure.exe", {"--version"}, 0, "configure (Varnholt sysop tools) "},
      {"configure/configure.exe", {"--set", "bbs=Quay Side", "--get", "bbs"}, 0, "Quay Side"},
      {"configure/configure.exe", {"--bogus"}, 64, "configure: "},
      {"upgrade/upgrade.exe", {"-y"}, 0, ""},
  };
  for (const auto& c : cases) {
    PtySession run;
    PtyOptions options = Windows(c.program);
    options.arguments = c.arguments;
    ASSERT_TRUE(run.Start(options)) << run.Error();
    const ProgramEnd end = run.WaitForEnd(WineWait);
    EXPECT_EQ(DescribeEnd(end), DescribeEnd({true, true, c.status, 0})) << c.arguments[0];
    EXPECT_NE(Shown(run).find(c.shows), std::string::npos) << c.arguments[0] << "\n" << Shown(run);
  }
  EXPECT_EQ(File("tarnwick.cfg"), "System Operator\r\nQuay Side\r\nC:\\Ra\\Dorinfo1.Def\r\n");
}

TEST_F(WindowsPrograms, CheckSaysWhatTheGameReadsOtherwise) {
  WriteBytes(directory.path + "/tarnwick.cfg", "Sysop\nBoard\nC:\\DORINFO1.DEF\n");
  PtyOptions options = Windows("configure/configure.exe");
  options.arguments = {"--check"};
  ASSERT_TRUE(session.Start(options)) << session.Error();
  EXPECT_EQ(DescribeEnd(session.WaitForEnd(WineWait)), DescribeEnd({true, true, 1, 0}));
  EXPECT_NE(Shown(session).find("line 1"), std::string::npos) << Shown(session);
}

// The console-state tests of the Windows build need a console, which wine makes only on a
// terminal: here they have one.
TEST_F(WindowsPrograms, ConsoleStateGivenBack) {
  PtyOptions options = Windows("tests/console_state_test.exe");
  options.arguments = {"--gtest_color=no"};
  ASSERT_TRUE(session.Start(options)) << session.Error();
  const ProgramEnd end = session.WaitForEnd(WineWait);
  EXPECT_EQ(DescribeEnd(end), DescribeEnd({true, true, 0, 0})) << session.StandardOutput();
  std::string shown;
  for (int row = 1; row <= 25; ++row) shown += session.RowText(row) + "\n";
  EXPECT_NE(shown.find("[  PASSED  ] 2 tests."), std::string::npos) << shown;
}

}  // namespace
