// The bash completion of both commands, as a user gets it: a real interactive bash with
// bash-completion loaded, on a pseudo-terminal, the line typed and Tab pressed, and the
// line bash then shows.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "pty_session.h"
#include "scratch_directory.h"

namespace {

const char* const BashCompletion = "/usr/share/bash-completion/bash_completion";

struct CompletionCase {
  const char* name;
  const char* typed;
  int tabs;
  const char* shown;  // the line after the Tabs
};

void PrintTo(const CompletionCase& c, std::ostream* out) { *out << c.name; }

class Completion : public testing::TestWithParam<CompletionCase> {
 protected:
  ScratchDirectory directory;
  PtySession bash;
};

// The prompt's row, where the line is typed; bash marks the end of what it shows with '#',
// typed after the Tabs, so that the line is read only once bash has taken every Tab.
TEST_P(Completion, CompletesTabByTab) {
  const CompletionCase& c = GetParam();
  if (access(BashCompletion, R_OK) != 0) GTEST_SKIP() << "bash-completion is not installed (Debian: bash-completion)";
  mkdir("game", 0755);
  mkdir("gallery", 0755);
  WriteBytes("game.txt", "");
  PtyOptions options;
  // Its line editing on the terminal, as in a user's session (not on the harness's pipes).
  options.program = "sh";
  options.arguments = {"-c", "exec bash --norc --noprofile -i </dev/tty >/dev/tty 2>&1"};
  options.workingDirectory = directory.path;
  options.environment = {{"PS1", "$ "}, {"INPUTRC", "/dev/null"}, {"HISTFILE", nullptr}};
  ASSERT_TRUE(bash.Start(options)) << bash.Error();
  bash.Send(std::string("source ") + BashCompletion + "; source " + COMPLETION_SCRIPT + "; clear\r");
  ASSERT_TRUE(bash.WaitUntil([&] { return bash.RowText(1).rfind("$ ", 0) == 0 && bash.Screen().CursorRow() == 1; }))
      << bash.RowText(1) << bash.StandardError();
  bash.Send(std::string(c.typed) + std::string(static_cast<size_t>(c.tabs), '\t') + "#");
  const std::string expected = std::string("$ ") + c.shown + "#";
  EXPECT_TRUE(bash.WaitUntil([&] {
    for (int row = 1; row <= bash.Screen().Rows(); ++row)
      if (bash.RowText(row).rfind(expected, 0) == 0) return true;
    return false;
  })) << "shown: " << bash.RowText(1) << "\n" << bash.RowText(2) << "\n" << bash.RowText(3);
  bash.Send("\x15" "exit\r");
  EXPECT_TRUE(bash.WaitForEnd().ended);
}

const CompletionCase CompletionCases[] = {
    {"SetField", "varnholt-configure --set s", 1, "varnholt-configure --set sysop="},
    {"SetFieldThenTabAgain", "varnholt-configure --set d", 2, "varnholt-configure --set dorinfo="},
    {"SetAfterTheEquals", "varnholt-configure --set sysop=", 1, "varnholt-configure --set sysop="},
    {"SetAfterTheEqualsAndAValue", "varnholt-configure --set bbs=Th", 1, "varnholt-configure --set bbs=Th"},
    {"SetJoined", "varnholt-configure --set=b", 1, "varnholt-configure --set=bbs="},
    {"SetJoinedAfterTheEquals", "varnholt-configure --set=bbs=", 1, "varnholt-configure --set=bbs="},
    {"GetField", "varnholt-configure --get s", 1, "varnholt-configure --get sysop "},
    {"GetJoined", "varnholt-configure --get=d", 1, "varnholt-configure --get=dorinfo "},
    {"LongOption", "varnholt-configure --se", 1, "varnholt-configure --set="},
    {"DirectoryAfterC", "varnholt-configure -C gam", 1, "varnholt-configure -C game/"},
    {"DirectoryJoined", "varnholt-configure --directory=gam", 1, "varnholt-configure --directory=game/"},
    {"DirectoryOfUpgrade", "varnholt-upgrade -C gal", 1, "varnholt-upgrade -C gallery/"},
    {"DirectoryJoinedOfUpgrade", "varnholt-upgrade --directory=gal", 1, "varnholt-upgrade --directory=gallery/"},
    {"UpgradeOption", "varnholt-upgrade --y", 1, "varnholt-upgrade --yes "},
};
INSTANTIATE_TEST_SUITE_P(Bash, Completion, testing::ValuesIn(CompletionCases),
                         [](const testing::TestParamInfo<CompletionCase>& c) { return std::string(c.param.name); });

}  // namespace
