// The cursor given back in the shape it had: the real programs on terminals of each kind,
// one that answers who it is and its cursor style (libvterm) and one that answers DA1 alone.
// What goes out at the end, and the shape the terminal is left with.
#include <gtest/gtest.h>

#include <string>

#include "program_screens.h"
#include "program_waits.h"
#include "pty_session.h"
#include "scratch_directory.h"
#include "vterm_device.h"

namespace {

const std::string Configure = CONFIGURE_BINARY;
const std::string Upgrade = UPGRADE_BINARY;
const std::string CursorStyleRequest = "\x1bP$q q\x1b\\";
// The user's own cursor before the program starts: a steady underline.
const char* const UsersCursor = "\x1b[4 q";

struct EndCase {
  const char* name;
  bool upgrade;
  const char* term;
  bool answers;           // the terminal answers DA2 and DECRQSS (libvterm does)
  bool asked;             // the program asks it for its cursor style
  const char* restore;    // the bytes of the restore, to the end
  int shape;              // libvterm's cursor shape left (1 block, 2 underline)
  bool blinking;
};

void PrintTo(const EndCase& c, std::ostream* out) { *out << c.name; }

class CursorAtTheEnd : public testing::TestWithParam<EndCase> {
 protected:
  ScratchDirectory directory;
  PtySession session;
};

TEST_P(CursorAtTheEnd, IsTheShapeTheTerminalHad) {
  const EndCase& c = GetParam();
  WriteBytes("tarnwick.cfg", "Old Sysop\r\nOld BBS\r\nC:\\OLD\\DORINFO1.DEF\r\n");
  WriteBytes("baseball.dat", "game data");
  PtyOptions options = ProgramIn(c.upgrade ? Upgrade : Configure, directory.path);
  options.environment = {{"TERM", c.term}};
  options.answersRequests = c.answers;
  options.shownBefore = UsersCursor;
  if (c.upgrade) {
    ASSERT_TRUE(BringToWaitingPlace(session, options, true, "", 3, "Continue? (Y/N)"));
    session.Send("n");
  } else {
    ASSERT_TRUE(BringToWaitingPlace(session, options, false, "\x1b", 23, "Save & Exit"));
    session.Send("n");
  }
  const ProgramEnd end = session.WaitForEnd();
  ASSERT_TRUE(end.ended && end.exited && end.status == 0) << DescribeEnd(end);
  const std::string& output = session.TerminalOutput();
  const size_t asked = output.find(CursorStyleRequest);
  EXPECT_EQ(asked != std::string::npos, c.asked) << PrintableBytes(output);
  if (asked != std::string::npos) {
    EXPECT_LT(output.find("\x1b[>c"), asked) << "asked once DA2 named the kind";
    EXPECT_LT(asked, output.find(" q", asked + CursorStyleRequest.size())) << "asked before a shape is set";
    EXPECT_EQ(output.find(CursorStyleRequest, asked + 1), std::string::npos) << "asked once";
  } else {
    EXPECT_EQ(output.find(" q"), std::string::npos) << "a shape set where the user's was never learnt";
  }
  EXPECT_EQ(output.find('\x18'), std::string::npos) << "no CAN, which konsole and zutty draw";
  const size_t restore = output.rfind("\x1b[m");
  ASSERT_NE(restore, std::string::npos) << PrintableBytes(output);
  EXPECT_EQ(PrintableBytes(output.substr(restore)), PrintableBytes(c.restore));
  EXPECT_EQ(session.Screen().CursorShape(), c.shape);
  EXPECT_EQ(session.Screen().CursorBlinking(), c.blinking);
  EXPECT_TRUE(session.Screen().CursorVisible());
}

// configure sets a blinking block where libvterm has told it its own shape, which is put
// back; where the terminal answers DA1 alone, or on the Linux console, no shape is ever sent
// and the user's steady underline stays throughout.  The name in TERM does not decide: the
// terminal that answers as libvterm does is asked under any name.  upgrade asks nothing.
const EndCase EndCases[] = {
    {"ConfigureXtermAnswering", false, "xterm-256color", true, true, "\x1b[m\x1b[?25h\x1b[4 q", 2, false},
    {"ConfigureXtermSilent", false, "xterm-256color", false, false, "\x1b[m\x1b[?25h", 2, false},
    {"ConfigureRxvtNamedAnswering", false, "rxvt-unicode-256color", true, true, "\x1b[m\x1b[?25h\x1b[4 q", 2, false},
    {"ConfigureTmuxSilent", false, "tmux-256color", false, false, "\x1b[m\x1b[?25h", 2, false},
    {"ConfigureScreenSilent", false, "screen", false, false, "\x1b[m\x1b[?25h", 2, false},
    {"ConfigureLinux", false, "linux", true, false, "\x1b[m\x1b[?25h\x1b[10]\x1b[11]", 2, false},
    {"UpgradeXtermAnswering", true, "xterm-256color", true, false, "\x1b[m\x1b[?25h", 2, false},
    {"UpgradeXtermSilent", true, "xterm-256color", false, false, "\x1b[m\x1b[?25h", 2, false},
    {"UpgradeRxvt", true, "rxvt-unicode-256color", false, false, "\x1b[m\x1b[?25h", 2, false},
    {"UpgradeScreen", true, "screen", false, false, "\x1b[m\x1b[?25h", 2, false},
    {"UpgradeLinux", true, "linux", false, false, "\x1b[m\x1b[?25h\x1b[10]\x1b[11]", 2, false},
};
INSTANTIATE_TEST_SUITE_P(Programs, CursorAtTheEnd, testing::ValuesIn(EndCases),
                         [](const testing::TestParamInfo<EndCase>& c) { return std::string(c.param.name); });

}  // namespace
