// The break key (Ctrl+\, or a SIGINT sent to the program) on a real terminal: with
// break checking on it is noticed after drawing and after reading, draws "^C" and ends
// the program with status 255, dropping what was typed ahead; with checking off it is
// the key code 3 in its place among the keys, and a sent SIGINT does nothing.
#include <gtest/gtest.h>
#include <signal.h>

#include <regex>
#include <string>

#include "demo_program.h"
#include "pty_session.h"

namespace {

void ExpectEndedByBreak(PtySession& session) {
  const ProgramEnd end = session.WaitForEnd();
  ASSERT_TRUE(end.ended) << "the break did not end the program";
  EXPECT_TRUE(end.exited);
  EXPECT_EQ(end.status, 255);
  EXPECT_EQ(session.StandardOutput(), "") << "no run-time error report";
}

TEST(BreakKey, TypedWhileDrawingEndsAtTheNextPutText) {
  PtySession session;
  ASSERT_TRUE(StartDemo(session, DemoOptions({"draw-loop"})));
  session.Send("\x1c");
  ExpectEndedByBreak(session);
  // The loop's count on row 3, then "^C" right after it and the cursor on the next line.
  EXPECT_TRUE(std::regex_search(session.RowText(3), std::regex("^[0-9]+\\^C "))) << session.RowText(3);
  EXPECT_EQ(session.Screen().CursorRow(), 4);
  EXPECT_EQ(session.Screen().CursorColumn(), 1);
}

TEST(BreakKey, SentAsSigintWhileDrawingEndsTheSameWay) {
  PtySession session;
  ASSERT_TRUE(StartDemo(session, DemoOptions({"draw-loop"})));
  session.Signal(SIGINT);
  ExpectEndedByBreak(session);
  EXPECT_TRUE(std::regex_search(session.RowText(3), std::regex("^[0-9]+\\^C "))) << session.RowText(3);
}

TEST(BreakKey, WhileWaitingForAKeyDrawsCaretCAtTheCursor) {
  PtySession session;
  ASSERT_TRUE(StartDemo(session, DemoOptions({"wait"})));
  session.Send("\x1c");
  ExpectEndedByBreak(session);
  EXPECT_EQ(session.RowText(2).substr(0, 3), "^C ");
  EXPECT_EQ(session.Screen().CursorRow(), 3);
}

TEST(BreakKey, DiscardsWhatWasTypedAhead) {
  // The loop never reads keys, so "abc" waits in the terminal; the break drops it, so
  // that it does not reach the shell after the program.
  PtySession session;
  ASSERT_TRUE(StartDemo(session, DemoOptions({"draw-loop"})));
  session.Send("abc");
  ASSERT_TRUE(session.WaitUntil([&] { return session.PendingInput() == 3; }));
  session.Send("\x1c");
  ExpectEndedByBreak(session);
  EXPECT_EQ(session.PendingInput(), 0);
}

TEST(BreakKey, OnlyTheBreakDiscardsWhatWasTypedAhead) {
  // Ended another way, keys typed for the shell meanwhile stay for the shell.
  PtySession session;
  ASSERT_TRUE(StartDemo(session, DemoOptions({"draw-loop", "break-off"})));
  session.Send("abc");
  ASSERT_TRUE(session.WaitUntil([&] { return session.PendingInput() == 3; }));
  session.Signal(SIGTERM);
  session.WaitForEnd();
  EXPECT_EQ(session.PendingInput(), 3);
}

TEST(BreakKey, WithCheckingOffIsKeyCodeThreeInItsPlace) {
  PtySession session;
  ASSERT_TRUE(StartDemo(session, DemoOptions({"echo-keys", "break-off"})));
  session.Send("a\x1c" "b");
  EXPECT_TRUE(session.WaitForText(2, "97 3 98 ")) << session.RowText(2);
  EXPECT_TRUE(EndDemo(session, "q"));
}

TEST(BreakKey, WithCheckingOffWhileDrawingDoesNotEndTheProgram) {
  PtySession session;
  ASSERT_TRUE(StartDemo(session, DemoOptions({"draw-loop", "break-off"})));
  session.Send("\x1c");
  // Queued as a byte, the key raised no signal (as the terminal's interrupt character it
  // would never reach the queue): nothing is left that could end the program.
  ASSERT_TRUE(session.WaitUntil([&] { return session.PendingInput() == 1; })) << "the key waits to be read";
  EXPECT_TRUE(session.Running());
}

TEST(BreakKey, SentSigintWithCheckingOffIsIgnored) {
  PtySession session;
  ASSERT_TRUE(StartDemo(session, DemoOptions({"echo-keys", "break-off"})));
  session.Signal(SIGINT);
  session.Send("a");
  EXPECT_TRUE(session.WaitForText(2, "97 ")) << session.RowText(2);
  EXPECT_TRUE(session.Running());
  EXPECT_TRUE(EndDemo(session, "q"));
}

TEST(BreakKey, CtrlCIsAnOrdinaryKeyWithCheckingOn) {
  PtySession session;
  ASSERT_TRUE(StartDemo(session, DemoOptions({"echo-keys"})));
  session.Send("\x03");
  EXPECT_TRUE(session.WaitForText(2, "3 ")) << session.RowText(2);
  EXPECT_TRUE(session.Running());
  EXPECT_TRUE(EndDemo(session, "q"));
}

}  // namespace
