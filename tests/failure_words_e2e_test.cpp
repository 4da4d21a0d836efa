// The line in words after a run-time error report, for each failing situation in each
// way of running the programs: the step that failed, the entry as it is spelled in the
// directory, after the directory -C named, one form for each kind of entry; the report
// where its run puts it.  And with standard error on the terminal, the words come after
// the terminal is restored.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "config_texts.h"
#include "privileged_setups.h"
#include "program_screens.h"
#include "pty_session.h"
#include "scratch_directory.h"
#include "vterm_device.h"

namespace {

const std::string Configure = CONFIGURE_BINARY;
const std::string Upgrade = UPGRADE_BINARY;

enum class Mode { Form, Get, Set, Check, Question, Yes };

const char* ModeName(Mode mode) {
  switch (mode) {
    case Mode::Form: return "Form";
    case Mode::Get: return "Get";
    case Mode::Set: return "Set";
    case Mode::Check: return "Check";
    case Mode::Question: return "Question";
    case Mode::Yes: return "Yes";
  }
  return "?";
}

struct Situation {
  const char* name;
  bool needsRoot;                    // files of another user
  std::function<void()> layOut;      // in the test's directory, which holds "game"
  std::vector<std::string> before;   // the options before the mode's own: where to work
};

// A symbolic link of another user's in a directory everyone may write: refused.
void PlantLink(const char* name) {
  ASSERT_EQ(chmod("game", 0777), 0);
  ASSERT_EQ(symlink("../elsewhere", name), 0);
  ASSERT_EQ(lchown(name, Nobody, Nobody), 0);
}

const Situation Situations[] = {
    {"Missing", false, [] {}, {"-C", "game"}},
    {"Directory", false, [] { ASSERT_EQ(mkdir("game/TARNWICK.CFG", 0755), 0); }, {"-C", "game"}},
    {"Fifo", false, [] { ASSERT_EQ(mkfifo("game/Tarnwick.Cfg", 0644), 0); }, {"-C", "game"}},
    {"FifoHere", false, [] { ASSERT_EQ(mkfifo("Tarnwick.Cfg", 0644), 0); }, {}},
    {"RefusedLink", true, [] { PlantLink("game/TARNWICK.CFG"); }, {"-C", "game"}},
    {"RefusedDataLink", true, [] { PlantLink("game/Baseball.Dat"); }, {"-C", "game"}},
};

struct WordsCase {
  const char* situation;
  Mode mode;
  const char* report;  // "Runtime error ..." without its CR LF
  const char* words;   // after the program's name
};

void PrintTo(const WordsCase& c, std::ostream* out) { *out << c.situation << ModeName(c.mode); }

const char* const DirectoryWords = "is a directory, not an ordinary file (error 5)";
const WordsCase WordsCases[] = {
    {"Missing", Mode::Get, "Runtime error 002 at 0001:0210.",
     "cannot open game/tarnwick.cfg: no such file or directory (error 2)"},
    {"Missing", Mode::Check, "Runtime error 002 at 0001:0210.",
     "cannot open game/tarnwick.cfg: no such file or directory (error 2)"},
    {"Directory", Mode::Form, "Runtime error 005 at 0001:0110.",
     "cannot create game/TARNWICK.CFG: is a directory, not an ordinary file (error 5)"},
    {"Directory", Mode::Set, "Runtime error 005 at 0001:0110.",
     "cannot create game/TARNWICK.CFG: is a directory, not an ordinary file (error 5)"},
    {"Directory", Mode::Get, "Runtime error 005 at 0001:0210.",
     "cannot open game/TARNWICK.CFG: is a directory, not an ordinary file (error 5)"},
    {"Directory", Mode::Check, "Runtime error 005 at 0001:0210.",
     "cannot open game/TARNWICK.CFG: is a directory, not an ordinary file (error 5)"},
    {"Fifo", Mode::Form, "Runtime error 005 at 0001:0110.",
     "cannot create game/Tarnwick.Cfg: is a FIFO, not an ordinary file (error 5)"},
    {"Fifo", Mode::Set, "Runtime error 005 at 0001:0110.",
     "cannot create game/Tarnwick.Cfg: is a FIFO, not an ordinary file (error 5)"},
    {"Fifo", Mode::Get, "Runtime error 005 at 0001:0210.",
     "cannot open game/Tarnwick.Cfg: is a FIFO, not an ordinary file (error 5)"},
    {"Fifo", Mode::Check, "Runtime error 005 at 0001:0210.",
     "cannot open game/Tarnwick.Cfg: is a FIFO, not an ordinary file (error 5)"},
    {"FifoHere", Mode::Get, "Runtime error 005 at 0001:0210.",
     "cannot open Tarnwick.Cfg: is a FIFO, not an ordinary file (error 5)"},
    // A link refused is "cannot open" in every mode, --set's update lock included.
    {"RefusedLink", Mode::Form, "Runtime error 005 at 0001:0210.",
     "cannot open game/TARNWICK.CFG: permission denied (error 5)"},
    {"RefusedLink", Mode::Set, "Runtime error 005 at 0001:0210.",
     "cannot open game/TARNWICK.CFG: permission denied (error 5)"},
    {"RefusedLink", Mode::Get, "Runtime error 005 at 0001:0210.",
     "cannot open game/TARNWICK.CFG: permission denied (error 5)"},
    {"RefusedLink", Mode::Check, "Runtime error 005 at 0001:0210.",
     "cannot open game/TARNWICK.CFG: permission denied (error 5)"},
    {"RefusedDataLink", Mode::Question, "Runtime error 005 at 0002:0110.",
     "cannot open game/Baseball.Dat: permission denied (error 5)"},
    {"RefusedDataLink", Mode::Yes, "Runtime error 005 at 0002:0110.",
     "cannot open game/Baseball.Dat: permission denied (error 5)"},
};

const Situation& SituationNamed(const char* name) {
  for (const Situation& situation : Situations)
    if (std::string(situation.name) == name) return situation;
  return Situations[0];
}

class FailureWords : public testing::TestWithParam<WordsCase> {
 protected:
  ScratchDirectory scratch;
};

TEST_P(FailureWords, NameTheStepAndTheEntryAsSpelled) {
  const WordsCase& c = GetParam();
  const Situation& situation = SituationNamed(c.situation);
  if (situation.needsRoot && geteuid() != 0) GTEST_SKIP() << "a link of another user's needs root to make";
  ASSERT_EQ(mkdir("game", 0755), 0);
  situation.layOut();
  const bool upgrade = c.mode == Mode::Question || c.mode == Mode::Yes;
  PtyOptions options = ProgramIn(upgrade ? Upgrade : Configure, scratch.path);
  options.arguments = situation.before;
  const std::vector<std::string> own = c.mode == Mode::Get     ? std::vector<std::string>{"--get", "sysop"}
                                       : c.mode == Mode::Set   ? std::vector<std::string>{"--set", "bbs=New"}
                                       : c.mode == Mode::Check ? std::vector<std::string>{"--check"}
                                       : c.mode == Mode::Yes   ? std::vector<std::string>{"-y"}
                                                               : std::vector<std::string>{};
  options.arguments.insert(options.arguments.end(), own.begin(), own.end());
  const bool draws = c.mode == Mode::Form || c.mode == Mode::Question;
  options.controllingTerminal = draws;
  PtySession session;
  ASSERT_TRUE(session.Start(options)) << session.Error();
  if (c.mode == Mode::Question) {
    ASSERT_TRUE(session.WaitForText(3, "Continue? (Y/N)")) << session.StandardError();
    session.Send("y");
  }
  const ProgramEnd end = session.WaitForEnd();
  ASSERT_TRUE(end.exited) << DescribeEnd(end);
  EXPECT_EQ(end.status, std::atoi(c.report + std::string_view("Runtime error ").size()));
  const std::string name = upgrade ? "upgrade: " : "configure: ";
  const std::string report = std::string(c.report) + "\r\n";
  // A run that draws keeps its report on standard output; one that draws nothing puts it
  // on standard error, before the words.
  EXPECT_EQ(session.StandardOutput(), draws ? report : "");
  EXPECT_EQ(session.StandardError(), (draws ? "" : report) + name + c.words + "\n");
}

INSTANTIATE_TEST_SUITE_P(Programs, FailureWords, testing::ValuesIn(WordsCases),
                         [](const testing::TestParamInfo<WordsCase>& c) {
                           return std::string(c.param.situation) + ModeName(c.param.mode);
                         });

// A save that fails with the form on the screen, standard error on the same terminal: the
// words come after the bytes that restore it (its mode too: the line end is CR LF there),
// never into the form's screen.
TEST(FailureWordsOnTheTerminal, ComeAfterTheRestore) {
  ScratchDirectory scratch;
  WriteBytes("tarnwick.cfg", OldFile);
  PtyOptions options = ProgramIn(Configure, scratch.path);
  options.prefix = {"/bin/sh", "-c", "exec \"$@\" 2>/dev/tty", "sh"};
  PtySession session;
  ASSERT_TRUE(StartConfigure(session, options, OldValues));
  ASSERT_TRUE(AskToSave(session, OldValues));
  ASSERT_EQ(unlink("tarnwick.cfg"), 0);
  ASSERT_EQ(mkdir("tarnwick.cfg", 0755), 0);
  session.Send("y");
  const ProgramEnd end = session.WaitForEnd();
  ASSERT_TRUE(end.exited && end.status == 5) << DescribeEnd(end);
  const std::string& output = session.TerminalOutput();
  const std::string words = "configure: cannot save tarnwick.cfg: " + std::string(DirectoryWords) + "\r\n";
  const size_t at = output.find(words);
  ASSERT_NE(at, std::string::npos) << PrintableBytes(output.substr(output.size() > 300 ? output.size() - 300 : 0));
  EXPECT_NE(output.rfind("\x1b[?25h", at), std::string::npos) << "the cursor shown again before the words";
  EXPECT_EQ(output.find('\x1b', at), std::string::npos)
      << "restored after the words: " << PrintableBytes(output.substr(at));
}

}  // namespace
