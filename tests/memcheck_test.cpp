// Both programs from end to end under valgrind's memcheck, in a pseudo-terminal: a
// typical configure run with an edit and y, an upgrade that deletes its file, and runs
// that end with the run-time error report.  No memory error and no leak (memcheck's exit
// status 99 says there was one).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "emulator.h"
#include "pty_session.h"
#include "scratch_directory.h"

// Whether this build (and so the programs beside it) runs under AddressSanitizer.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool Sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool Sanitized = true;
#else
constexpr bool Sanitized = false;
#endif
#else
constexpr bool Sanitized = false;
#endif

namespace {

// valgrind runs a program many times slower: its waits are longer than the usual few seconds.
constexpr int ValgrindWait = 30000;
constexpr int MemcheckFound = 99;

const std::string DefaultsEdited = "System Operator\r\nFerrandel\r\nC:\\Ra\\Dorinfo1.DefX\r\n";

struct Step {
  int row;           // wait until this row shows...
  const char* text;  // ...this text, then
  const char* keys;  // type these
};

struct MemcheckRun {
  const char* name;
  bool upgrade;
  void (*prepare)();
  std::vector<Step> steps;
  int status;
  void (*check)(PtySession& session);
};

void PrintTo(const MemcheckRun& run, std::ostream* out) { *out << run.name; }

std::string ValgrindPath() {
  const char* path = std::getenv("PATH");
  std::string directories = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= directories.size()) {
    const size_t end = directories.find(':', start);
    const std::string candidate =
        directories.substr(start, end == std::string::npos ? std::string::npos : end - start) + "/valgrind";
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return "";
}

class Memcheck : public testing::TestWithParam<MemcheckRun> {};

TEST_P(Memcheck, NoErrorsNoLeaks) {
  if (Sanitized)
    GTEST_SKIP() << "built with AddressSanitizer, whose shadow memory valgrind cannot run; memcheck runs on the "
                    "plain build";
  if (UnderEmulator())
    GTEST_SKIP() << "the programs run under the emulator " << Emulator() << ", which valgrind cannot run; memcheck runs "
                    "on the build machine's own builds";
  const std::string valgrind = ValgrindPath();
  if (valgrind.empty()) GTEST_SKIP() << "valgrind is not installed";
  const MemcheckRun& run = GetParam();
  ScratchDirectory scratch;
  if (run.prepare) run.prepare();

  PtySession session;
  PtyOptions options;
  options.program = run.upgrade ? UPGRADE_BINARY : CONFIGURE_BINARY;
  options.workingDirectory = scratch.path;
  // Root reads a read-only file as writable; without the capabilities that override
  // permissions it sees it as everyone else does.
  if (geteuid() == 0)
    options.prefix = {"setpriv", "--bounding-set=-dac_override,-dac_read_search,-fowner", "--"};
  options.prefix.insert(options.prefix.end(), {valgrind,
                    "--tool=memcheck",
                    "--error-exitcode=99",
                    "--leak-check=full",
                    "--errors-for-leak-kinds=definite,indirect",
                    "--quiet"});
  ASSERT_TRUE(session.Start(options)) << session.Error();
  for (const Step& step : run.steps) {
    ASSERT_TRUE(session.WaitForText(step.row, step.text, ValgrindWait))
        << "row " << step.row << ": " << session.RowText(step.row) << "\nstderr: " << session.StandardError();
    session.Send(step.keys);
  }
  const ProgramEnd end = session.WaitForEnd(ValgrindWait);
  ASSERT_TRUE(end.ended) << "still running; stderr: " << session.StandardError();
  ASSERT_TRUE(end.exited) << "ended by signal " << end.signal << "; stderr: " << session.StandardError();
  EXPECT_NE(end.status, MemcheckFound) << session.StandardError();
  EXPECT_EQ(end.status, run.status) << session.StandardError();
  if (run.check) run.check(session);
}

const MemcheckRun Runs[] = {
    {"ConfigureEditAndSave",
     false,
     nullptr,
     {{25, "Esc. To Exit & Save", "\x1b[B\x1b[B\rx\r\x1b"}, {23, "Do you wish to Save & Exit? (Y/N) ->", "y"}},
     0,
     [](PtySession&) { EXPECT_EQ(ReadBytes("tarnwick.cfg"), DefaultsEdited); }},
    {"ConfigureRefusalsAndNo",
     false,
     [] { WriteBytes("tarnwick.cfg", std::string(50, 'L') + "\r\nB\r\n"); },
     // A value longer than a field refuses keys with the tone; Ctrl+L draws all again.
     {{25, "Esc. To Exit & Save", "\rab\x7f\x1b[A\r\x0c\x1b"}, {23, "Do you wish to Save & Exit? (Y/N) ->", "n"}},
     0,
     [](PtySession&) { EXPECT_EQ(ReadBytes("tarnwick.cfg"), std::string(50, 'L') + "\r\nB\r\n"); }},
    {"ConfigureReportAtStart",
     false,
     [] { ASSERT_EQ(mkdir("TARNWICK.CFG", 0755), 0); },
     {},
     5,
     [](PtySession& session) { EXPECT_EQ(session.StandardOutput().substr(0, 18), "Runtime error 005 "); }},
    {"ConfigureReportAfterYes",
     false,
     // A read-only file is read, but the save after y is refused with the form still shown.
     [] { WriteBytes("tarnwick.cfg", "A\r\nB\r\nC\r\n", 0444); },
     {{25, "Esc. To Exit & Save", "\x1b"}, {23, "Do you wish to Save & Exit? (Y/N) ->", "y"}},
     5,
     [](PtySession& session) {
       EXPECT_EQ(ReadBytes("tarnwick.cfg"), "A\r\nB\r\nC\r\n");
       EXPECT_EQ(session.StandardOutput().substr(0, 18), "Runtime error 005 ");
     }},
    {"UpgradeDeletes",
     true,
     [] { WriteBytes("baseball.dat", "old game data"); },
     {{3, "Continue? (Y/N)", "y"}},
     0,
     [](PtySession& session) {
       EXPECT_FALSE(PathExists("baseball.dat"));
       EXPECT_NE(session.RowText(4).find("Done ..."), std::string::npos);
     }},
    {"UpgradeReportOnErase",
     true,
     // A read-only file refuses the erase: it stays, and the report comes after y.
     [] { WriteBytes("baseball.dat", "old game data", 0444); },
     {{3, "Continue? (Y/N)", "y"}},
     5,
     [](PtySession& session) {
       EXPECT_TRUE(PathExists("baseball.dat"));
       EXPECT_EQ(session.StandardOutput().substr(0, 18), "Runtime error 005 ");
     }},
    {"UpgradeBreak",
     true,
     [] { WriteBytes("baseball.dat", "old game data"); },
     {{3, "Continue? (Y/N)", "\x1c"}},
     255,
     [](PtySession&) { EXPECT_TRUE(PathExists("baseball.dat")); }},
};

INSTANTIATE_TEST_SUITE_P(EndToEnd, Memcheck, testing::ValuesIn(Runs),
                         [](const testing::TestParamInfo<MemcheckRun>& row) { return row.param.name; });

}  // namespace
