// Every way out of a program leaves the terminal's mode as it was found: a normal end,
// the break, the run-time error report, the signals that end a process, a crash, a stop
// and its continuation, and a terminal that goes away.  Run on a real pseudo-terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "demo_program.h"
#include "program_screens.h"
#include "pty_session.h"

namespace {

bool Raw(const termios& mode) { return (mode.c_lflag & (ICANON | ECHO)) == 0; }

// The demo drew in colours with the cursor hidden; what the shell writes next shows
// in the terminal's own colours, with its cursor.
void ExpectTerminalsOwnColoursAndCursor(PtySession& session) {
  VtermScreen& screen = session.Screen();
  EXPECT_TRUE(screen.CursorVisible());
  session.ShowOnScreen("\r\nP");
  const int column = screen.CursorColumn() - 1, row = screen.CursorRow();
  ASSERT_EQ(screen.CharAt(column, row), static_cast<uint32_t>('P'));
  EXPECT_EQ(screen.ForegroundAt(column, row), DefaultColour);
  EXPECT_EQ(screen.BackgroundAt(column, row), DefaultColour);
}

// How a program is asked to end, and how it must end.
struct WayOut {
  const char* name;
  std::vector<std::string> arguments;
  std::string keys;  // typed once the screen is drawn
  int signal;        // sent once the screen is drawn (0: none)
  int status;        // expected exit status, or -1 for an end by signal
  int endSignal;     // expected terminating signal
};

void PrintTo(const WayOut& way, std::ostream* out) { *out << way.name; }

class EveryWayOut : public testing::TestWithParam<WayOut> {};

TEST_P(EveryWayOut, LeavesTheModeAsFound) {
  const WayOut& way = GetParam();
  PtySession session;
  ASSERT_TRUE(StartDemo(session, DemoOptions(way.arguments)));
  const bool endsWhenTold = !way.keys.empty() || way.signal != 0;
  if (endsWhenTold) {
    EXPECT_TRUE(Raw(session.ModeNow())) << "the program runs in raw mode";
  }
  if (!way.keys.empty()) session.Send(way.keys);
  if (way.signal != 0) session.Signal(way.signal);
  const ProgramEnd end = session.WaitForEnd();
  ASSERT_TRUE(end.ended) << "the program did not end";
  if (way.status >= 0) {
    EXPECT_TRUE(end.exited && end.status == way.status) << DescribeEnd(end);
  } else {
    EXPECT_TRUE(!end.exited && end.signal == way.endSignal) << DescribeEnd(end);
  }
  EXPECT_EQ(ModeDifferences(session.ModeBefore(), session.ModeNow()), "");
  if (way.status < 0) {  // a signal or a crash: the screen given back cleared, the cursor at the top left
    EXPECT_EQ(ClearedScreenDiffers(session.Screen(), DefaultColour, DefaultColour), "");
    EXPECT_EQ(session.Screen().CursorColumn(), 1);
    EXPECT_EQ(session.Screen().CursorRow(), 1);
  }
  ExpectTerminalsOwnColoursAndCursor(session);
}

const WayOut WaysOut[] = {
    {"NormalEnd", {"wait"}, "x", 0, 0, 0},
    {"ExtendedKeyEnd", {"wait"}, "\x1b[A", 0, 0, 0},
    {"BreakKey", {"wait"}, "\x1c", 0, 255, 0},
    {"SigintAsBreak", {"wait"}, "", SIGINT, 255, 0},
    {"ErrorReport", {"report"}, "", 0, 5, 0},
    {"ReturnFromMain", {"return"}, "", 0, 0, 0},
    {"Sigterm", {"wait"}, "", SIGTERM, -1, SIGTERM},
    {"Sighup", {"wait"}, "", SIGHUP, -1, SIGHUP},
    {"Sigusr1", {"wait"}, "", SIGUSR1, -1, SIGUSR1},
    {"Sigalrm", {"wait"}, "", SIGALRM, -1, SIGALRM},
    {"Sigquit", {"wait"}, "", SIGQUIT, -1, SIGQUIT},
    {"SigtermDuringPause", {"pause", "3000"}, "", SIGTERM, -1, SIGTERM},
    {"SigtermWhileDrawing", {"draw-loop"}, "", SIGTERM, -1, SIGTERM},
    {"CrashSegv", {"crash", "11"}, "x", 0, -1, SIGSEGV},
    {"CrashAbort", {"crash", "6"}, "x", 0, -1, SIGABRT},
    {"CrashFpe", {"crash", "8"}, "x", 0, -1, SIGFPE},
    {"CrashBus", {"crash", "7"}, "x", 0, -1, SIGBUS},
    {"CrashIll", {"crash", "4"}, "x", 0, -1, SIGILL},
    {"StackOverflow", {"overflow"}, "x", 0, -1, SIGSEGV},
};
INSTANTIATE_TEST_SUITE_P(Terminal, EveryWayOut, testing::ValuesIn(WaysOut),
                         [](const testing::TestParamInfo<WayOut>& way) { return std::string(way.param.name); });

TEST(TerminalRestore, ErrorReportGoesToStandardOutputItsWordsToStandardError) {
  PtySession session;
  ASSERT_TRUE(StartDemo(session, DemoOptions({"report"})));
  const ProgramEnd end = session.WaitForEnd();
  EXPECT_TRUE(end.exited && end.status == 5) << DescribeEnd(end);
  EXPECT_EQ(session.StandardOutput(), "Runtime error 005 at 0001:0310.\r\n");
  EXPECT_EQ(session.StandardError(), "cannot save demo.cfg: permission denied (error 5)\n");
  EXPECT_EQ(session.TerminalOutput().find("Runtime error"), std::string::npos);
}

// Standard output that refuses the report: the write fails as an ordinary error (no
// SIGPIPE, no SIGXFSZ), and the program still ends with the error's status, restored.
struct RefusingOutput {
  const char* name;
  void (*setUp)();  // in the child, before exec
};

void PrintTo(const RefusingOutput& output, std::ostream* out) { *out << output.name; }

class ReportRefused : public testing::TestWithParam<RefusingOutput> {};

TEST_P(ReportRefused, EndsWithTheErrorStatusRestored) {
  PtySession session;
  PtyOptions options = DemoOptions({"report"});
  options.beforeExec = GetParam().setUp;
  ASSERT_TRUE(StartDemo(session, options));
  const ProgramEnd end = session.WaitForEnd();
  EXPECT_TRUE(end.exited && end.status == 5) << DescribeEnd(end);
  EXPECT_EQ(ModeDifferences(session.ModeBefore(), session.ModeNow()), "");
  ExpectTerminalsOwnColoursAndCursor(session);
}

const RefusingOutput RefusingOutputs[] = {
    {"PipeWithoutReader",
     [] {
       int ends[2];
       if (pipe(ends) == 0) {
         close(ends[0]);
         dup2(ends[1], STDOUT_FILENO);
       }
     }},
    {"FileSizeLimit",
     [] {
       const int file = open("/dev/shm", O_TMPFILE | O_WRONLY, 0600);
       if (file >= 0) dup2(file, STDOUT_FILENO);
       const rlimit tiny{8, 8};
       setrlimit(RLIMIT_FSIZE, &tiny);
     }},
};
INSTANTIATE_TEST_SUITE_P(Terminal, ReportRefused, testing::ValuesIn(RefusingOutputs),
                         [](const testing::TestParamInfo<RefusingOutput>& o) { return std::string(o.param.name); });

TEST(TerminalRestore, StopAndContinue) {
  PtySession session;
  ASSERT_TRUE(StartDemo(session, DemoOptions({"wait"})));
  session.Signal(SIGTSTP);
  ASSERT_NE(session.WaitForStop(), 0) << "the program did not stop";
  EXPECT_EQ(ModeDifferences(session.ModeBefore(), session.ModeNow()), "") << "stopped in the mode as found";
  EXPECT_TRUE(session.Screen().CursorVisible()) << "the shell's cursor while stopped";
  EXPECT_EQ(ClearedScreenDiffers(session.Screen(), DefaultColour, DefaultColour), "") << "the screen given back";
  // Another program draws meanwhile; on return the screen is drawn whole again.
  session.ShowOnScreen("\x1b[0m\x1b[2J");
  session.Signal(SIGCONT);
  ASSERT_TRUE(session.WaitForText(1, "demo wait ready")) << session.RowText(1);
  EXPECT_TRUE(session.WaitForText(25, "bottom row"));
  EXPECT_TRUE(session.WaitForText(12, "right edge"));
  EXPECT_TRUE(Raw(session.ModeNow())) << "raw again";
  EXPECT_FALSE(session.Screen().CursorVisible()) << "the program's hidden cursor again";
  // Ctrl+Z is a key, not a stop.
  session.Send("\x1a");
  const ProgramEnd end = session.WaitForEnd();
  EXPECT_TRUE(end.exited && end.status == 0) << DescribeEnd(end);
  EXPECT_EQ(ModeDifferences(session.ModeBefore(), session.ModeNow()), "");
}

TEST(TerminalRestore, StopWhileDrawingThenContinue) {
  // A program busy drawing (it never reads keys) stops at once too, restored.
  PtySession session;
  ASSERT_TRUE(StartDemo(session, DemoOptions({"draw-loop"})));
  session.Signal(SIGTSTP);
  ASSERT_NE(session.WaitForStop(), 0) << "the program did not stop";
  EXPECT_EQ(ModeDifferences(session.ModeBefore(), session.ModeNow()), "");
  session.Signal(SIGCONT);
  EXPECT_TRUE(session.WaitUntil([&] { return Raw(session.ModeNow()); })) << "raw again";
  session.Signal(SIGTERM);
  const ProgramEnd end = session.WaitForEnd();
  EXPECT_TRUE(!end.exited && end.signal == SIGTERM) << DescribeEnd(end);
  EXPECT_EQ(ModeDifferences(session.ModeBefore(), session.ModeNow()), "");
}

TEST(TerminalRestore, TerminalGoingAwayEndsWithoutSpinning) {
  PtySession session;
  ASSERT_TRUE(StartDemo(session, DemoOptions({"wait"})));
  session.CloseTerminal();
  const ProgramEnd end = session.WaitForEnd();
  ASSERT_TRUE(end.ended) << "the program goes on without its terminal";
  EXPECT_TRUE((end.exited && end.status == 129) || (!end.exited && end.signal == SIGHUP)) << DescribeEnd(end);
}

TEST(TerminalRestore, TerminalGoingAwayWhileHangupIsIgnoredEndsWith129) {
  // With SIGHUP ignored from the start (nohup), only the read notices the terminal is gone.
  PtySession session;
  PtyOptions options = DemoOptions({"wait"});
  options.beforeExec = [] { signal(SIGHUP, SIG_IGN); };
  ASSERT_TRUE(StartDemo(session, options));
  session.CloseTerminal();
  const ProgramEnd end = session.WaitForEnd();
  ASSERT_TRUE(end.ended) << "the program goes on without its terminal";
  EXPECT_TRUE(end.exited && end.status == 129) << DescribeEnd(end);
}

}  // namespace
