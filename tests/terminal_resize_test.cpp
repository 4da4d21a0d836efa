// A terminal resized while the program runs: the screen is drawn again from the
// console's copy and the cursor put back; below 80x25 nothing is sent until it is large
// enough again, and then the screen comes back whole, with what changed meanwhile.
#include <gtest/gtest.h>

#include <string>

#include "demo_program.h"
#include "pty_session.h"

namespace {

// Other output scribbled over the whole screen, as a kernel message or wall would.
const std::string Scribble = "\x1b[0m\x1b[2J\x1b[1;1Hscribbled";

class TerminalResize : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(StartDemo(session, DemoOptions({"echo-keys"})));
    session.Send("a");
    ASSERT_TRUE(session.WaitForCursor(4, 2)) << "after drawing 97";
  }

  void ExpectScreenWhole(const char* keyCodes) {
    EXPECT_TRUE(session.WaitForText(1, "demo echo-keys ready")) << session.RowText(1);
    EXPECT_TRUE(session.WaitForText(25, "bottom row"));
    EXPECT_TRUE(session.WaitForText(2, keyCodes)) << session.RowText(2);
    EXPECT_EQ(session.RowText(12).substr(70, 10), "right edge");
    EXPECT_EQ(session.Screen().BackgroundAt(40, 20), 4) << "the blue of the clear";
    EXPECT_TRUE(session.WaitForCursor(1 + static_cast<int>(std::string(keyCodes).size()), 2))
        << "cursor back where the program left it";
  }

  void TearDown() override { EXPECT_TRUE(EndDemo(session, "q")); }

  PtySession session;
};

TEST_F(TerminalResize, LargerRedrawsTheWholeScreen) {
  session.ShowOnScreen(Scribble);
  session.Resize(100, 30);
  ExpectScreenWhole("97 ");
}

TEST_F(TerminalResize, TooSmallSendsNothingUntilLargeEnoughAgain) {
  session.Resize(60, 20);
  session.Pump(200);
  const size_t sentBefore = session.TerminalOutput().size();
  session.Send("b");
  // The program keeps going; it just does not draw.
  session.Pump(300);
  EXPECT_EQ(session.TerminalOutput().size(), sentBefore) << "output sent to a terminal too small";
  session.ShowOnScreen(Scribble);
  session.Resize(80, 25);
  ExpectScreenWhole("97 98 ");
}

}  // namespace
