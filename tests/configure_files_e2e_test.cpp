// The real configure program and its file on real disks: created with the defaults,
// found under another case, replaced in place, and every failure ending the program with
// the run-time error report and its status while the old file stays as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <regex>
#include <string>

#include "config_texts.h"
#include "privileged_setups.h"
#include "program_screens.h"
#include "pty_session.h"
#include "restricted_runs.h"
#include "scratch_directory.h"

namespace {

const std::string Configure = CONFIGURE_BINARY;

// The report as the user sees it on standard output: the error and a location.
testing::AssertionResult IsReport(const std::string& output, const char* error) {
  const std::regex report(std::string("Runtime error ") + error + " at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n");
  if (std::regex_match(output, report)) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "standard output: \"" << output << "\"";
}

class ConfigureFiles : public testing::Test {
 protected:
  ScratchDirectory directory;
  PtySession session;
  VtermScreen& Screen() { return session.Screen(); }

  // Edits the first value, asks to save and answers y; the form and the question stay.
  void EditAndSave(const std::string& where, std::array<std::string, 3> values) {
    ASSERT_TRUE(AppendToFirstValue(session, values, "!"));
    ASSERT_TRUE(AskToSave(session, values));
    const DirectorySnapshot before = SnapshotDirectory(where);
    session.Send("y");
    ASSERT_TRUE(session.WaitForEnd().ended) << "the save did not end the program";
    EXPECT_EQ(FormDiffers(Screen(), values, 1, true), "") << "the screen is left as it was";
    EXPECT_EQ(SnapshotDirectory(where), before) << "before:\n" << Describe(before) << "after:\n"
                                                << Describe(SnapshotDirectory(where));
  }
};

TEST_F(ConfigureFiles, NoFileWritesTheDefaultsAndNoKeepsThem) {
  ASSERT_TRUE(StartConfigure(session, ProgramIn(Configure, directory.path), DefaultValues));
  EXPECT_EQ(ReadBytes("tarnwick.cfg"), DefaultFile);
  ASSERT_TRUE(AskToSave(session, DefaultValues));
  session.Send("n");
  EXPECT_EQ(EndingDiffers(session, 0), "");
  EXPECT_EQ(ReadBytes("tarnwick.cfg"), DefaultFile);
  EXPECT_EQ(SnapshotDirectory().size(), 1u) << Describe(SnapshotDirectory());
  // Cleared in the terminal's own colours (the last clear gives the screen back), the
  // cursor shown at the top.
  EXPECT_EQ(ClearedScreenDiffers(Screen(), DefaultColour, DefaultColour), "");
  EXPECT_TRUE(Screen().CursorVisible());
  EXPECT_EQ(Screen().CursorColumn(), 1);
  EXPECT_EQ(Screen().CursorRow(), 1);
  EXPECT_EQ(session.StandardOutput(), "");
}

TEST_F(ConfigureFiles, AFileNamedInUpperCaseIsTheOneReadAndReplaced) {
  WriteBytes("TARNWICK.CFG", OldFile, 0640);
  std::array<std::string, 3> values = OldValues;
  ASSERT_TRUE(StartConfigure(session, ProgramIn(Configure, directory.path), values));
  ASSERT_TRUE(AppendToFirstValue(session, values, "!"));
  ASSERT_TRUE(AskToSave(session, values));
  session.Send("y");
  EXPECT_EQ(EndingDiffers(session, 0), "");
  const DirectorySnapshot after = SnapshotDirectory();
  ASSERT_EQ(after.size(), 1u) << Describe(after);
  ASSERT_EQ(after.count("TARNWICK.CFG"), 1u) << Describe(after);
  EXPECT_EQ(after.at("TARNWICK.CFG").content, "Old Sysop!\r\nOld BBS\r\nC:\\OLD\\DORINFO1.DEF\r\n");
  EXPECT_EQ(after.at("TARNWICK.CFG").permissions, 0640u) << "the permissions are kept";
}

TEST_F(ConfigureFiles, ADirectoryInTheFilesPlaceStopsTheStartWithError5) {
  ASSERT_EQ(mkdir("tarnwick.cfg", 0755), 0);
  const DirectorySnapshot before = SnapshotDirectory();
  ASSERT_TRUE(session.Start(ProgramIn(Configure, directory.path))) << session.Error();
  EXPECT_EQ(EndingDiffers(session, 5), "");
  EXPECT_TRUE(IsReport(session.StandardOutput(), "005"));
  EXPECT_EQ(session.StandardError(), "configure: cannot create tarnwick.cfg: is a directory, not an ordinary file (error 5)\n");
  EXPECT_EQ(SnapshotDirectory(), before) << Describe(SnapshotDirectory());
  // Nothing was drawn: the terminal shows what it showed before.
  EXPECT_EQ(ClearedScreenDiffers(Screen(), DefaultColour, DefaultColour), "");
  EXPECT_EQ(session.TerminalOutput().find("Configuration"), std::string::npos);
}

TEST_F(ConfigureFiles, LeftoversOfKilledSavesGoAtTheNextStartUnlessStillHeld) {
  WriteBytes("tarnwick.cfg", OldFile, 0640);
  WriteBytes(".tarnwick.cfg.gone0000", "its writer is gone");
  WriteBytes(".tarnwick.cfg.held0000", "being written");
  // Held by this test's process, as a save still running in another configure holds it.
  const int held = open(".tarnwick.cfg.held0000", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  ASSERT_TRUE(StartConfigure(session, ProgramIn(Configure, directory.path), OldValues));
  EXPECT_FALSE(PathExists(".tarnwick.cfg.gone0000"));
  EXPECT_EQ(ReadBytes(".tarnwick.cfg.held0000"), "being written");
  ASSERT_TRUE(AskToSave(session, OldValues));
  session.Send("n");
  EXPECT_EQ(EndingDiffers(session, 0), "");
  EXPECT_EQ(ReadBytes("tarnwick.cfg"), OldFile);
  close(held);
}

class ConfigureOnMounts : public ConfigureFiles {
 protected:
  void SetUp() override {
    const std::string why = WhyMountsUnavailable();
    if (!why.empty()) GTEST_SKIP() << why;
  }
};

// A disk that refuses the save: the report with its number, the old file whole, the
// terminal restored and the form left on the screen.
struct RefusingDisk {
  const char* name;
  bool (*refuse)(TmpfsMount& disk);
  int status;
};

void PrintTo(const RefusingDisk& disk, std::ostream* out) { *out << disk.name; }

class ConfigureOnRefusingDisks : public ConfigureOnMounts, public testing::WithParamInterface<RefusingDisk> {};

TEST_P(ConfigureOnRefusingDisks, TheSaveGivesTheNumberAndKeepsTheOldFile) {
  const RefusingDisk& c = GetParam();
  TmpfsMount disk("disk");
  const std::string where = directory.path + "/disk";
  WriteBytes(where + "/tarnwick.cfg", OldFile);
  ASSERT_TRUE(c.refuse(disk));
  ASSERT_TRUE(StartConfigure(session, ProgramIn(Configure, where), OldValues));
  EditAndSave(where, OldValues);
  EXPECT_EQ(ModeDifferences(session.ModeBefore(), session.ModeNow()), "");
  EXPECT_EQ(DescribeEnd(session.WaitForEnd()), "exit status " + std::to_string(c.status));
  EXPECT_TRUE(IsReport(session.StandardOutput(), std::to_string(c.status).c_str()));
  EXPECT_EQ(ReadBytes(where + "/tarnwick.cfg"), OldFile);
}

const RefusingDisk RefusingDisks[] = {
    {"FullDisk", [](TmpfsMount& disk) { return FillFileSystem(disk.path), true; }, 101},
    {"ReadOnlyFileSystem", [](TmpfsMount& disk) { return disk.RemountReadOnly(); }, 150},
};
INSTANTIATE_TEST_SUITE_P(Configure, ConfigureOnRefusingDisks, testing::ValuesIn(RefusingDisks),
                         [](const testing::TestParamInfo<RefusingDisk>& disk) { return std::string(disk.param.name); });

class ConfigureReadOnlyFile : public ConfigureFiles, public testing::WithParamInterface<RestrictedRun> {};

TEST_P(ConfigureReadOnlyFile, IsReadButTheSaveGivesError5) {
  const RestrictedStart start(GetParam(), Configure, directory.path);
  if (!start.whyUnavailable.empty()) GTEST_SKIP() << start.whyUnavailable;
  WriteBytes("tarnwick.cfg", OldFile, 0444);
  ASSERT_TRUE(StartConfigure(session, start.options, OldValues));
  EXPECT_EQ(RestrictionDiffers(GetParam(), session.Pid()), "");
  EditAndSave(directory.path, OldValues);
  EXPECT_EQ(ModeDifferences(session.ModeBefore(), session.ModeNow()), "");
  EXPECT_EQ(DescribeEnd(session.WaitForEnd()), "exit status 5");
  EXPECT_TRUE(IsReport(session.StandardOutput(), "005"));
  // After the report, standard error says in words what failed.
  EXPECT_EQ(session.StandardError(), "configure: cannot save tarnwick.cfg: permission denied (error 5)\n");
  EXPECT_EQ(ReadBytes("tarnwick.cfg"), OldFile);
}

INSTANTIATE_TEST_SUITE_P(Configure, ConfigureReadOnlyFile, testing::ValuesIn(RestrictedRuns()),
                         [](const testing::TestParamInfo<RestrictedRun>& run) { return std::string(run.param.name); });

}  // namespace
