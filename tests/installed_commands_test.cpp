// The commands as a sysop gets them: the build installed into a scratch prefix, then
// varnholt-configure and varnholt-upgrade started by name from its bin folder on PATH, in a
// terminal of their own, and answered as a sysop would.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pty_session.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs a command to its end, its list of what it does going nowhere; its exit status, or -1
// when it could not run or was killed. Its errors stay on standard error for the log.
int RunToEnd(const std::vector<std::string>& command) {
  std::vector<char*> argv;
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

struct Step {
  int row;           // the screen row to wait for
  const char* text;  // the text that must appear in it
  const char* keys;  // then typed
};

struct FileAfter {
  const char* name;
  bool present;
  const char* content;  // nullptr: not compared
};

struct InstalledRun {
  const char* name;
  const char* command;
  const char* dataFile;  // a baseball.dat put in place first, or nullptr
  std::vector<Step> steps;
  int status;
  FileAfter fileAfter;
};

void PrintTo(const InstalledRun& run, std::ostream* out) { *out << run.name; }

class InstalledCommand : public testing::TestWithParam<InstalledRun> {
 protected:
  // One install for the whole suite, as `cmake --install` does it for a sysop.
  static void SetUpTestSuite() {
    char pattern[] = "/tmp/varnholt-prefix-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return;
    prefix_ = pattern;
    const int status = RunToEnd({CMAKE_PROGRAM, "--install", VARNHOLT_BUILD_DIR, "--prefix", prefix_.string()});
    installed_ = status == 0;
    // The commands are looked up on PATH as a shell does; the child's search uses ours.
    const char* old = std::getenv("PATH");
    oldPath_ = old != nullptr ? old : "/usr/bin:/bin";
    setenv("PATH", ((prefix_ / "bin").string() + ":" + oldPath_).c_str(), 1);
  }
  static void TearDownTestSuite() {
    setenv("PATH", oldPath_.c_str(), 1);
    std::error_code ignored;
    if (!prefix_.empty()) fs::remove_all(prefix_, ignored);
  }

  void SetUp() override {
    ASSERT_TRUE(installed_) << "cmake --install " << VARNHOLT_BUILD_DIR << " --prefix " << prefix_ << " failed";
    char pattern[] = "/tmp/varnholt-run-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    if (!directory_.empty()) fs::remove_all(directory_, ignored);
  }

  static fs::path prefix_;
  static bool installed_;
  static std::string oldPath_;
  fs::path directory_;
};

fs::path InstalledCommand::prefix_;
bool InstalledCommand::installed_ = false;
std::string InstalledCommand::oldPath_;

TEST_P(InstalledCommand, RunsByNameFromBinInATerminal) {
  const InstalledRun& run = GetParam();
  if (run.dataFile != nullptr) {
    std::ofstream(directory_ / "baseball.dat", std::ios::binary) << run.dataFile;
  }

  PtyOptions options;
  options.program = run.command;  // found through PATH, as typed at a shell prompt
  options.workingDirectory = directory_.string();
  PtySession session;
  ASSERT_TRUE(session.Start(options)) << session.Error();
  for (const Step& step : run.steps) {
    ASSERT_TRUE(session.WaitForText(step.row, step.text))
        << "row " << step.row << " never showed '" << step.text << "'; it shows '" << session.RowText(step.row)
        << "'; standard error: " << session.StandardError();
    session.Send(step.keys);
  }
  const ProgramEnd end = session.WaitForEnd();
  ASSERT_TRUE(end.ended) << "still running";
  EXPECT_TRUE(end.exited) << "ended by signal " << end.signal;
  EXPECT_EQ(end.status, run.status);
  EXPECT_EQ(session.StandardOutput(), "");
  EXPECT_EQ(session.StandardError(), "");

  const fs::path after = directory_ / run.fileAfter.name;
  EXPECT_EQ(fs::exists(after), run.fileAfter.present) << after;
  if (run.fileAfter.present && run.fileAfter.content != nullptr) {
    EXPECT_EQ(ReadWhole(after), run.fileAfter.content);
  }
}

const InstalledRun Runs[] = {
    {"UpgradeAnsweredNoKeepsTheDataFile",
     "varnholt-upgrade",
     "old season",
     {{3, "Continue? (Y/N)", "n"}, {4, "Aborted ...", ""}},
     0,
     {"baseball.dat", true, "old season"}},
    {"UpgradeAnsweredYesDeletesTheDataFile",
     "varnholt-upgrade",
     "old season",
     {{3, "Continue? (Y/N)", "y"}, {4, "Done ...", ""}},
     0,
     {"baseball.dat", false, nullptr}},
    {"UpgradeStoppedByTheBreakKey",
     "varnholt-upgrade",
     "old season",
     {{3, "Continue? (Y/N)", "\x1c"}},
     255,
     {"baseball.dat", true, "old season"}},
    // Esc goes alone, so the question is waited for before the answer is typed.
    {"ConfigureCreatesTheDefaultsAndLeavesWithoutSaving",
     "varnholt-configure",
     nullptr,
     {{1, "Configuration for Varnholt", "\x1b"}, {23, "Do you wish to Save & Exit? (Y/N) ->", "n"}},
     0,
     {"tarnwick.cfg", true, "System Operator\r\nFerrandel\r\nC:\\Ra\\Dorinfo1.Def\r\n"}},
};
INSTANTIATE_TEST_SUITE_P(Installed, InstalledCommand, testing::ValuesIn(Runs),
                         [](const testing::TestParamInfo<InstalledRun>& param) { return param.param.name; });

}  // namespace
