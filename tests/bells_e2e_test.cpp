// Each code 7 drawn rings the terminal's bell once, as the PC sounded each: three in a value
// drawn at start, three Ctrl+G typed in one write.  (The refusal beep's own limit, one bell
// per 65 ms however fast keys come, is the paste tests'.)
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "program_screens.h"
#include "pty_session.h"
#include "scratch_directory.h"
#include "vterm_device.h"

namespace {

TEST(BellsDrawn, RingOnceEach) {
  ScratchDirectory directory;
  WriteBytes("tarnwick.cfg", "Old\a\a\a\r\nOld BBS\r\nC:\\OLD\\DORINFO1.DEF\r\n");
  PtySession session;
  ASSERT_TRUE(session.Start(ProgramIn(CONFIGURE_BINARY, directory.path))) << session.Error();
  ASSERT_TRUE(session.WaitForText(25, "Esc. To Exit & Save")) << session.StandardError();
  Settle(session);
  // The form draws the first value twice at start, plain and then marked: six codes 7 drawn.
  EXPECT_EQ(session.Screen().Bells(), 6) << "three drawn at start, twice";
  session.Send("\r\a\a\a");  // typed into the field, in one write
  Settle(session);
  EXPECT_EQ(session.Screen().Bells(), 9) << "three typed";
  session.Signal(SIGTERM);
  session.WaitForEnd();
}

}  // namespace
