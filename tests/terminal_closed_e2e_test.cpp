// A terminal that goes away (the window closed, the link dropped) ends the real programs at
// once, wherever they wait, and nothing is written: no file created, changed or deleted.
#include <gtest/gtest.h>
#include <signal.h>

#include <array>
#include <string>

#include "config_texts.h"
#include "program_screens.h"
#include "program_waits.h"
#include "pty_session.h"
#include "scratch_directory.h"

namespace {

const std::string Configure = CONFIGURE_BINARY;
const std::string Upgrade = UPGRADE_BINARY;

// Where a program waits when its terminal goes away.
struct ClosedCase {
  const char* name;
  bool upgrade;
  std::string keys;        // typed once the program waits for its first key
  int row;                 // the row that shows the program has taken the keys
  const char* rowText;
  bool hangupIgnored;      // started with SIGHUP ignored, as under nohup
};

void PrintTo(const ClosedCase& c, std::ostream* out) { *out << c.name; }

class TerminalClosed : public testing::TestWithParam<ClosedCase> {
 protected:
  ScratchDirectory directory;
  PtySession session;
};

TEST_P(TerminalClosed, EndsAtOnceWritingNothing) {
  const ClosedCase& c = GetParam();
  WriteBytes("tarnwick.cfg", OldFile);
  WriteBytes("baseball.dat", "game data");
  const DirectorySnapshot before = SnapshotDirectory();
  PtyOptions options = ProgramIn(c.upgrade ? Upgrade : Configure, directory.path);
  if (c.hangupIgnored) options.beforeExec = [] { signal(SIGHUP, SIG_IGN); };
  ASSERT_TRUE(BringToWaitingPlace(session, options, c.upgrade, c.keys, c.row, c.rowText));

  session.CloseTerminal();
  const ProgramEnd end = session.WaitForEnd();
  ASSERT_TRUE(end.ended) << "the program goes on without its terminal";
  if (c.hangupIgnored) {
    EXPECT_TRUE(end.exited && end.status == 129) << DescribeEnd(end);
  } else {
    EXPECT_TRUE((end.exited && end.status == 129) || (!end.exited && end.signal == SIGHUP)) << DescribeEnd(end);
  }
  EXPECT_EQ(SnapshotDirectory(), before) << Describe(SnapshotDirectory());
  EXPECT_EQ(session.StandardOutput(), "");
}

const ClosedCase ClosedCases[] = {
    {"ConfigureInTheForm", false, "\x1b[B", 7, "Old BBS", false},
    {"ConfigureInTheEditor", false, "\rabc", 6, "Old Sysopabc", false},
    {"ConfigureAfterAnEdit", false, "\rabc\r", 6, "Old Sysopabc", false},
    {"ConfigureAtTheQuestion", false, "\rabc\r\x1b", 23, "Do you wish to Save & Exit? (Y/N) ->", false},
    {"ConfigureInTheEditorUnderNohup", false, "\rabc", 6, "Old Sysopabc", true},
    {"ConfigureAtTheQuestionUnderNohup", false, "\rabc\r\x1b", 23, "Do you wish to Save & Exit? (Y/N) ->", true},
    {"UpgradeAtTheQuestion", true, "x", 3, "Continue? (Y/N)", false},
    {"UpgradeAtTheQuestionUnderNohup", true, "x", 3, "Continue? (Y/N)", true},
};
INSTANTIATE_TEST_SUITE_P(Programs, TerminalClosed, testing::ValuesIn(ClosedCases),
                         [](const testing::TestParamInfo<ClosedCase>& c) { return std::string(c.param.name); });

}  // namespace
