// Keys already waiting when the program comes to read them: typed before it started (when
// the terminal's line discipline still turned Enter into LF), or pasted by the thousand.
// A paste is taken as fast as it is read: a handful of writes, a full field's refusals
// without their pauses, and the next key answered at once.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <fstream>
#include <string>

#include "demo_program.h"
#include "program_screens.h"
#include "pty_session.h"
#include "scratch_directory.h"

namespace {

using Clock = std::chrono::steady_clock;
const std::string Configure = CONFIGURE_BINARY;

long long MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// The write calls the process has made so far (from /proc), or -1 when they cannot be read.
long long WriteCalls(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string name;
  long long value;
  while (io >> name >> value)
    if (name == "syscw:") return value;
  return -1;
}

// Waits until the program has read every key and has written nothing for a while.
testing::AssertionResult ReadEverything(PtySession& session) {
  if (!session.WaitUntil([&] { return session.PendingInput() == 0; }, 20000))
    return testing::AssertionFailure() << session.PendingInput() << " bytes still unread";
  Settle(session);
  return testing::AssertionSuccess();
}

// Enter ends the edit, Esc asks, n leaves the file as it was: a normal end.
void LeaveTheEditorWithoutSaving(PtySession& session) {
  session.Send("\r\x1b");
  ASSERT_TRUE(session.WaitForText(23, SaveQuestion)) << session.RowText(23);
  session.Send("n");
  EXPECT_EQ(EndingDiffers(session, 0), "");
}

TEST(TypedAhead, EnterBeforeTheStartOpensTheEditor) {
  ScratchDirectory directory;
  PtySession session;
  PtyOptions options = ProgramIn(Configure, directory.path);
  options.typedAhead = "\rabc";  // the line discipline hands Enter on as LF
  ASSERT_TRUE(session.Start(options)) << session.Error();
  std::array<std::string, 3> values = DefaultValues;
  values[0] += "abc";
  ASSERT_TRUE(Shows(session, [&] { return FormDiffers(session.Screen(), values, 1); }));
  EXPECT_TRUE(session.WaitForCursor(41 + static_cast<int>(values[0].size()), 6));
  EXPECT_TRUE(session.Screen().CursorVisible()) << "the editor shows the cursor";
  LeaveTheEditorWithoutSaving(session);
}

TEST(Paste, IntoAFullFieldIsOverAsSoonAsItIsRead) {
  ScratchDirectory directory;
  PtySession session;
  const std::string full = PatternText(39);
  WriteBytes("tarnwick.cfg", full + "\r\nBBS\r\nPath\r\n");
  std::array<std::string, 3> values = {full, "BBS", "Path"};
  ASSERT_TRUE(StartConfigure(session, ProgramIn(Configure, directory.path), values));
  session.Send("\r");
  ASSERT_TRUE(session.WaitUntil([&] { return session.Screen().CursorVisible(); }));

  const auto pasteStart = Clock::now();
  session.Send(std::string(5000, 'x'));  // every key refused: the field is full
  session.Send("\x7f");
  values[0] = full.substr(0, 38);
  EXPECT_TRUE(Shows(session, [&] { return FormDiffers(session.Screen(), values, 1); }, 1000))
      << "the key after the paste is not answered within a second";
  const long long took = MillisecondsSince(pasteStart);
  EXPECT_LE(session.Screen().Bells(), 1 + took / 65) << "the bell rung more than once per 65 ms in " << took << " ms";
  EXPECT_GE(session.Screen().Bells(), 1) << "a refusal is still heard";
  LeaveTheEditorWithoutSaving(session);
}

TEST(Paste, TakesAHandfulOfWrites) {
  PtySession session;
  ASSERT_TRUE(StartDemo(session, DemoOptions({"echo-keys"})));
  ASSERT_TRUE(ReadEverything(session));
  const long long before = WriteCalls(session.Pid());
  if (before < 0) GTEST_SKIP() << "the program's write calls cannot be read from /proc";

  session.Send(std::string(10000, 'a'));  // each key redraws row 2
  ASSERT_TRUE(ReadEverything(session));
  const long long writes = WriteCalls(session.Pid()) - before;
  EXPECT_GE(writes, 1);
  EXPECT_LE(writes, 20) << "a paste of 10000 keys";
  EXPECT_TRUE(session.WaitForText(2, "97 97 ")) << session.RowText(2);
  EXPECT_TRUE(EndDemo(session, "q"));
}

}  // namespace
