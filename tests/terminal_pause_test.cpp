// Pause and Tone on a real terminal: the screen is drawn before the pause, the pause
// lasts its time through resizes and stops, and a tone is one bell after the frame.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>

#include "demo_program.h"
#include "pty_session.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

TEST(TerminalPause, DrawsFirstThenLastsItsTime) {
  PtySession session;
  ASSERT_TRUE(StartDemo(session, DemoOptions({"pause", "400"})));
  // The clock starts only once StartDemo has returned, a little into the 400 ms pause, so the
  // check below asks for 300.
  const auto drawn = Clock::now();
  ASSERT_TRUE(session.WaitForText(3, "paused"));
  EXPECT_GE(Clock::now() - drawn, milliseconds(300));
  EXPECT_TRUE(EndDemo(session, "x"));
}

TEST(TerminalPause, ResizeDuringThePauseRedrawsAndThePauseGoesOn) {
  PtySession session;
  ASSERT_TRUE(StartDemo(session, DemoOptions({"pause", "1500"})));
  const auto drawn = Clock::now();
  // Blanks the screen first, so the text on row 1 can match only if the program draws it again.
  session.ShowOnScreen("\x1b[0m\x1b[2J");
  session.Resize(90, 30);
  ASSERT_TRUE(session.WaitForText(1, "demo pause ready", 1000)) << "redrawn during the pause";
  // The 1000 ms limit above is shorter than the 1500 ms pause, so the redraw must come while row 3
  // is still empty.
  EXPECT_EQ(session.RowText(3).find("paused"), std::string::npos);
  ASSERT_TRUE(session.WaitForText(3, "paused"));
  EXPECT_GE(Clock::now() - drawn, milliseconds(1300));
  EXPECT_TRUE(EndDemo(session, "x"));
}

TEST(TerminalPause, StopDuringThePauseThenContinue) {
  PtySession session;
  ASSERT_TRUE(StartDemo(session, DemoOptions({"pause", "800"})));
  session.Signal(SIGTSTP);
  ASSERT_NE(session.WaitForStop(), 0);
  // Compared only after the stop is confirmed; earlier, the program might still hold its own mode.
  EXPECT_EQ(ModeDifferences(session.ModeBefore(), session.ModeNow()), "");
  session.Signal(SIGCONT);
  EXPECT_TRUE(session.WaitForText(3, "paused"));
  EXPECT_TRUE(EndDemo(session, "x"));
}

TEST(TerminalTone, IsOneBellAfterTheFrame) {
  PtySession session;
  ASSERT_TRUE(StartDemo(session, DemoOptions({"tone", "440"})));
  EXPECT_TRUE(session.WaitUntil([&] { return session.Screen().Bells() == 1; })) << session.Screen().Bells();
  const std::string& sent = session.TerminalOutput();
  // If "ready" was never sent, find gives npos, the largest value, and the comparison fails.
  EXPECT_LT(sent.find("ready"), sent.find('\a')) << "the frame goes before the bell";
  EXPECT_TRUE(EndDemo(session, "x"));
  // Counted again after the end, to catch a second bell rung late.
  EXPECT_EQ(session.Screen().Bells(), 1);
}

}  // namespace
