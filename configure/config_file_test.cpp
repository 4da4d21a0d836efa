// The configuration file on a real disk: the reading rules, the save without loss, and
// the failures a real disk gives (every failing step of the programs' runs is in
// tests/file_faults_test.cpp).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "config_file.h"
#include "config_texts.h"
#include "file_exists.h"
#include "memory_console.h"
#include "privileged_setups.h"
#include "scratch_directory.h"

namespace {


// The values the routines below load into and save from.
FieldValues Values;

// k counts from 1, as the lines of the file do: Value(3) is Values[2]. Only 1 to 3 are in range,
// and the index is not checked here.
std::string Value(int k) { return std::string(Values[k - 1].view()); }

void SetValues(const std::string& one, const std::string& two, const std::string& three) {
  Values = {ShortString(one), ShortString(two), ShortString(three)};
}

// LoadValues and SaveValues take no arguments, so that they can be handed to EndOf by name. That
// is why the values pass through the global Values and not through parameters.
void LoadValues() { Values = LoadConfiguration(); }
void SaveValues() { SaveConfiguration(Values); }

// Works in another directory for a while (a mount), and comes back even on a failure.
struct WorkingIn {
  // Where the destructor returns to. It has to be an absolute path: a relative one would be looked
  // up from the directory entered, not from the one left.
  std::string back;
  explicit WorkingIn(const std::string& directory, const std::string& from) : back(from) {
    // A fatal assertion returns from its function and cannot stand in a constructor or a
    // destructor. ADD_FAILURE records the failure and lets the test go on.
    if (chdir(directory.c_str()) != 0) ADD_FAILURE() << "cannot enter " << directory;
  }
  ~WorkingIn() {
    if (chdir(back.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << back;
  }
};

class ConfigFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseMemoryConsole();
    // Values outlives each test, so it is emptied here. Otherwise a test would start with what the
    // one before it loaded.
    SetValues("", "", "");
  }

  // A member of the fixture, so it is made before SetUp runs and destroyed after the test body has
  // ended.
  ScratchDirectory scratch;
};

TEST_F(ConfigFileTest, ReadingRulesAndSavingBack) {
  const std::string long300(300, 'x');
  std::string high;
  // The counter is an int because a byte would wrap from 255 to 0 and the loop would not end.
  for (int c = 128; c <= 255; ++c) high.push_back(static_cast<char>(c));
  // A CR at the last byte of one read and its LF (or not) at the first of the next.
  const std::string fillsBlock(ConfigurationBlockSize - 1, 'f');
  const struct {
    const char* name;
    std::string content;
    // What the three values must be after the load. An LF counts as a character, so in the row of
    // 200 a's, an LF and 200 b's the first value is 200 + 1 + 54 = 255 characters. No CR follows,
    // so the other two are empty.
    std::string one, two, three;
  } cases[] = {
      {"empty file", "", "", "", ""},
      {"fewer than three lines", "Alpha\r\nBeta\r\n", "Alpha", "Beta", ""},
      {"last line without its end", "Alpha\r\nBeta", "Alpha", "Beta", ""},
      {"five lines", "1\r\n2\r\n3\r\n4\r\n5\r\n", "1", "2", "3"},
      {"a 300-character line then a normal one", long300 + "\r\nNext\r\nLast\r\n", long300.substr(0, 255), "Next",
       "Last"},
      {"exactly 255 characters", std::string(255, 'y') + "\r\nB\r\nC\r\n", std::string(255, 'y'), "B", "C"},
      {"LF-only line ends", "a\nb\nc\n", "a\nb\nc\n", "", ""},
      {"LF-only, longer than a value", std::string(200, 'a') + "\n" + std::string(200, 'b') + "\n",
       std::string(200, 'a') + "\n" + std::string(54, 'b'), "", ""},
      {"Ctrl-Z in the middle of line 2", "One\r\nTw\x1Ao\r\nThree\r\n", "One", "Tw", ""},
      {"Ctrl-Z in the skipped rest of a long line", long300 + "\x1A\r\nTwo\r\n", long300.substr(0, 255), "", ""},
      {"Ctrl-Z right after a line end", "One\r\n\x1AThree\r\n", "One", "", ""},
      {"a CR alone ends a line", "One\rTwo\r\nThree", "One", "Two", "Three"},
      {"CR CR LF is an empty line", "One\r\r\nTwo\r\n", "One", "", "Two"},
      {"LF before the CR is a character", "\nOne\r\n\n", "\nOne", "\n", ""},
      {"blanks and tabs kept", "  Name  \r\n\t\r\n \r\n", "  Name  ", "\t", " "},
      {"bytes 128-255 carried through", high + "\r\n\x01\x7F\r\n", high, "\x01\x7F", ""},
      {"CR LF split across reads", fillsBlock + "\r\nTwo\r\nThree\r\n", std::string(255, 'f'), "Two", "Three"},
      {"CR at the end of a read, no LF", fillsBlock + "\rTwo\r\nThree\r\n", std::string(255, 'f'), "Two", "Three"},
      {"CR at the end of a read, CR after it", fillsBlock + "\r\rTwo\r\n", std::string(255, 'f'), "", "Two"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes("tarnwick.cfg", c.content);
    // A line the file lacks must load as an empty value. Starting from "stale" shows a value that
    // the load left alone.
    SetValues("stale", "stale", "stale");
    ASSERT_EQ(EndOf(LoadValues).status, RoutineReturned);
    EXPECT_EQ(Value(1), c.one);
    EXPECT_EQ(Value(2), c.two);
    EXPECT_EQ(Value(3), c.three);

    ASSERT_EQ(EndOf(SaveValues).status, RoutineReturned);
    EXPECT_EQ(ReadBytes("tarnwick.cfg"), c.one + "\r\n" + c.two + "\r\n" + c.three + "\r\n");
    // The configuration file must be the only entry: a save leaves no working file beside it.
    EXPECT_EQ(SnapshotDirectory().size(), 1u) << Describe(SnapshotDirectory());
  }
}

TEST_F(ConfigFileTest, DefaultsWrittenAndReadBack) {
  ASSERT_FALSE(FileExists("tarnwick.cfg"));
  ASSERT_EQ(EndOf(WriteDefaultConfiguration).status, RoutineReturned);
  EXPECT_EQ(ReadBytes("tarnwick.cfg"), DefaultFile);
  ASSERT_EQ(EndOf(LoadValues).status, RoutineReturned);
  EXPECT_EQ(Value(1), "System Operator");
  EXPECT_EQ(Value(2), "Ferrandel");
  EXPECT_EQ(Value(3), "C:\\Ra\\Dorinfo1.Def");
  EXPECT_EQ(SnapshotDirectory().size(), 1u) << Describe(SnapshotDirectory());
}

// An empty file loads as three empty values, and each of them is saved as a bare CR LF: 3 times 2
// bytes.
TEST_F(ConfigFileTest, EmptyValuesSaveAsSixBytes) {
  WriteBytes("tarnwick.cfg", "");
  LoadValues();
  SaveValues();
  EXPECT_EQ(ReadBytes("tarnwick.cfg"), "\r\n\r\n\r\n");
}

TEST_F(ConfigFileTest, TypedCtrlZAndLineFeedSurviveASave) {
  // The literal is split after \x1A because a hex escape takes in every hex digit that follows,
  // and c and d are hex digits.
  SetValues("ab\x1A" "cd", "line\nfeed", "C:\\X");
  SaveValues();
  EXPECT_EQ(ReadBytes("tarnwick.cfg"), "ab\x1A" "cd\r\nline\nfeed\r\nC:\\X\r\n");
  LoadValues();
  // Reading stops at the Ctrl-Z: the rest of the file is gone for the next run.
  EXPECT_EQ(Value(1), "ab");
  EXPECT_EQ(Value(2), "");
  EXPECT_EQ(Value(3), "");

  // An LF inside a value survives the round trip, since only a CR ends a line when the file is
  // read.
  SetValues("line\nfeed", "two", "three");
  SaveValues();
  LoadValues();
  EXPECT_EQ(Value(1), "line\nfeed");
  EXPECT_EQ(Value(2), "two");
}

TEST_F(ConfigFileTest, NewFileGetsPermissionsFromTheUmask) {
  for (mode_t mask : {mode_t{022}, mode_t{077}, mode_t{002}}) {
    SCOPED_TRACE(mask);
    // Each round must create the file anew, as permissions come from the umask only at creation.
    // In the first round there is nothing to remove, and the failure is ignored.
    unlink("tarnwick.cfg");
    const mode_t before = umask(mask);
    const int status = EndOf(WriteDefaultConfiguration).status;
    // The umask belongs to the whole process. It is put back before the assertion, which may leave
    // the test early and would carry the changed mask into later tests.
    umask(before);
    ASSERT_EQ(status, RoutineReturned);
    struct stat info;
    ASSERT_EQ(stat("tarnwick.cfg", &info), 0);
    // The mask 07777 drops the file type bits from st_mode. A umask of 022 gives 0644, 077 gives
    // 0600 and 002 gives 0664.
    EXPECT_EQ(info.st_mode & 07777, 0666 & ~mask);
  }
}

TEST_F(ConfigFileTest, SaveKeepsPermissions) {
  for (mode_t mode : {mode_t{0640}, mode_t{0604}, mode_t{0600}, mode_t{0666}}) {
    SCOPED_TRACE(mode);
    WriteBytes("tarnwick.cfg", OldFile, mode);
    SetValues("New", "Values", "Here");
    ASSERT_EQ(EndOf(SaveValues).status, RoutineReturned);
    struct stat info;
    ASSERT_EQ(stat("tarnwick.cfg", &info), 0);
    // The old mode must be kept whatever the umask is. With a umask of 022, a file newly created
    // for the save would have 0644 where 0666 is expected.
    EXPECT_EQ(info.st_mode & 07777, mode);
    EXPECT_EQ(ReadBytes("tarnwick.cfg"), "New\r\nValues\r\nHere\r\n");
  }
}

TEST_F(ConfigFileTest, SaveKeepsASymbolicLinkAndReplacesItsTarget) {
  ASSERT_EQ(mkdir("game", 0755), 0);
  ASSERT_EQ(mkdir("door", 0755), 0);
  WriteBytes("game/settings.cfg", OldFile, 0640);
  const struct {
    const char* name;
    std::string link;  // where "tarnwick.cfg" points
  } cases[] = {
      {"relative link", "game/settings.cfg"},
      {"absolute link", scratch.path + "/game/settings.cfg"},
      {"link to a link in another directory", "door/hop"},
  };
  // A relative link is resolved from the directory that holds it, here door, hence the "../".
  ASSERT_EQ(symlink("../game/settings.cfg", "door/hop"), 0);
  int round = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    unlink("tarnwick.cfg");
    ASSERT_EQ(symlink(c.link.c_str(), "tarnwick.cfg"), 0);
    const DirectorySnapshot doorBefore = SnapshotDirectory("door");

    // Each round saves a different value, so a round whose save went astray cannot pass on what
    // the round before it wrote.
    const std::string value = "Round " + std::to_string(++round);
    SetValues(value, "BBS", "PATH");
    ASSERT_EQ(EndOf(SaveValues).status, RoutineReturned);

    const DirectorySnapshot here = SnapshotDirectory();
    // The three entries are the link and the directories game and door. A fourth would be
    // something the save left beside the link.
    ASSERT_EQ(here.size(), 3u) << Describe(here);
    EXPECT_EQ(here.at("tarnwick.cfg"), (EntrySnapshot{'l', 0, c.link})) << "the link itself is kept";
    EXPECT_EQ(SnapshotDirectory("door"), doorBefore);
    const DirectorySnapshot game = SnapshotDirectory("game");
    ASSERT_EQ(game.size(), 1u) << Describe(game);
    // The target was replaced with its mode 0640 kept, and the size check before this shows that
    // nothing else stayed in its directory.
    EXPECT_EQ(game.at("settings.cfg"), (EntrySnapshot{'f', 0640, value + "\r\nBBS\r\nPATH\r\n"}));
    LoadValues();
    EXPECT_EQ(Value(1), value);
  }
}

TEST_F(ConfigFileTest, NamesIgnoreCase) {
  const struct {
    const char* name;
    std::function<void()> layout;
    std::string meant;  // the entry read and replaced
  } cases[] = {
      {"upper-case file", [] { WriteBytes("TARNWICK.CFG", OldFile); }, "TARNWICK.CFG"},
      {"exact spelling wins",
       [] {
         WriteBytes("TARNWICK.CFG", "upper\r\n");
         WriteBytes("tarnwick.cfg", OldFile);
         WriteBytes("Tarnwick.cfg", "mixed\r\n");
       },
       "tarnwick.cfg"},
      {"else the first in byte order",
       [] {
         // Capitals come before small letters in byte order: at the second character A is 65 and a
         // is 97, so TARNWICK.CFG is taken though it is written second.
         WriteBytes("TarnWick.cfg", "second\r\n");
         WriteBytes("TARNWICK.CFG", OldFile);
       },
       "TARNWICK.CFG"},
      {"a file wins over a directory",
       [] {
         // The directory has the exact spelling, yet the file spelled otherwise must be the one
         // that is read and replaced.
         mkdir("tarnwick.cfg", 0755);
         WriteBytes("Tarnwick.Cfg", OldFile);
       },
       "Tarnwick.Cfg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A directory for each case, so that the spellings laid out by one do not compete with those
    // of the next.
    ScratchDirectory own;
    c.layout();
    DirectorySnapshot expected = SnapshotDirectory();
    ASSERT_EQ(EndOf(LoadValues).status, RoutineReturned);
    EXPECT_EQ(Value(1), "Old Sysop");
    SetValues("Saved", "", "");
    ASSERT_EQ(EndOf(SaveValues).status, RoutineReturned);
    // Only the entry that was meant may change. The rest of the snapshot, taken before the save,
    // must still match, which catches a save to the wrong spelling or under a new one.
    expected[c.meant].content = "Saved\r\n\r\n\r\n";
    EXPECT_EQ(SnapshotDirectory(), expected) << Describe(SnapshotDirectory());
  }
}

TEST_F(ConfigFileTest, DirectoryOfThatNameRefusesTheDefaults) {
  for (const char* name : {"tarnwick.cfg", "TARNWICK.CFG"}) {
    SCOPED_TRACE(name);
    ScratchDirectory own;
    ASSERT_EQ(mkdir(name, 0755), 0);
    const DirectorySnapshot before = SnapshotDirectory();
    // A directory does not count as the file being there, so a caller that tests first goes on to
    // write the defaults, and it is the create step that fails (DefaultsSites.create, 0001:0110).
    EXPECT_FALSE(FileExists("tarnwick.cfg"));
    const ProgramEnded ended = EndOf(WriteDefaultConfiguration);
    EXPECT_EQ(ended.status, 5);
    EXPECT_EQ(ended.report, "Runtime error 005 at 0001:0110.\r\n");
    EXPECT_EQ(SnapshotDirectory(), before) << Describe(SnapshotDirectory());
    EXPECT_EQ(SnapshotDirectory(name).size(), 0u);
  }
}

// Loading does not make a missing file. Callers that want one write the defaults first, otherwise
// the open fails at LoadOpen with error 2.
TEST_F(ConfigFileTest, MissingFileFailsTheLoad) {
  const ProgramEnded ended = EndOf(LoadValues);
  EXPECT_EQ(ended.status, 2);
  EXPECT_EQ(ended.report, "Runtime error 002 at 0001:0210.\r\n");
}

TEST_F(ConfigFileTest, ReadOnlyFileIsReadButRefusesTheSave) {
  WriteBytes("tarnwick.cfg", OldFile, 0444);
  const DirectorySnapshot before = SnapshotDirectory();
  // 0: read and refused as expected; other numbers say what went wrong.
  const int result = RunWithoutOverridingCapabilities([] {
    UseMemoryConsole();
    if (EndOf(LoadValues).status != RoutineReturned || Value(1) != "Old Sysop") return 10;
    SetValues("New", "", "");
    const ProgramEnded ended = EndOf(SaveValues);
    // The low six bits keep this result between 20 and 83, apart from 10 and 11. A status of 150
    // gives 20 + 22 = 42.
    if (ended.status != 5) return 20 + (ended.status & 0x3F);
    return ended.report == "Runtime error 005 at 0001:0310.\r\n" ? 0 : 11;
  });
  if (result == ChildCannotDrop) GTEST_SKIP() << "cannot drop the capabilities that override permissions";
  EXPECT_EQ(result, 0) << "10: not read; 11: wrong report; 20+n: ended with status n (-1: saved)";
  EXPECT_EQ(SnapshotDirectory(), before) << Describe(SnapshotDirectory());
}

class ConfigFileMountTest : public ConfigFileTest {
 protected:
  void SetUp() override {
    const std::string why = WhyMountsUnavailable();
    // GTEST_SKIP returns from SetUp, so the base set-up is left out, and the test body is not run
    // either.
    if (!why.empty()) GTEST_SKIP() << why;
    ConfigFileTest::SetUp();
  }
};

TEST_F(ConfigFileMountTest, FullDiskLeavesTheOldFileWhole) {
  TmpfsMount disk("disk");
  // Declared after the mount and so destroyed before it: the process has left the directory by
  // then. A file system that holds a process's working directory is busy and cannot be unmounted
  // in the ordinary way.
  WorkingIn inside(disk.path, scratch.path);
  WriteBytes("tarnwick.cfg", OldFile, 0640);
  // The disk is filled only after the old file is on it, so that the save is the first to run
  // short.
  FillFileSystem(".");
  const DirectorySnapshot before = SnapshotDirectory();

  SetValues(std::string(255, 'n'), std::string(255, 'e'), std::string(255, 'w'));
  const ProgramEnded ended = EndOf(SaveValues);
  EXPECT_EQ(ended.status, 101);
  EXPECT_TRUE(ended.report == "Runtime error 101 at 0001:0324.\r\n" ||
              ended.report == "Runtime error 101 at 0001:0338.\r\n")
      << "at the write or the close, not: " << ended.report;
  EXPECT_EQ(SnapshotDirectory(), before) << Describe(SnapshotDirectory());

  unlink("tarnwick.cfg");
  // Removing the old file gave its space back, so the disk is filled again before the defaults are
  // tried. The failed attempt must leave no partly written file.
  FillFileSystem(".");
  const DirectorySnapshot empty = SnapshotDirectory();
  EXPECT_EQ(EndOf(WriteDefaultConfiguration).status, 101);
  EXPECT_EQ(SnapshotDirectory(), empty) << Describe(SnapshotDirectory());
}

TEST_F(ConfigFileMountTest, ReadOnlyFileSystemIsWriteProtected) {
  TmpfsMount disk("disk");
  WriteBytes(disk.path + "/tarnwick.cfg", OldFile);
  // Made while the disk can still be written to. The defaults are tried in here, where no
  // configuration file exists.
  ASSERT_EQ(mkdir((disk.path + "/empty").c_str(), 0755), 0);
  ASSERT_TRUE(disk.RemountReadOnly());
  WorkingIn inside(disk.path, scratch.path);
  const DirectorySnapshot before = SnapshotDirectory();

  ASSERT_EQ(EndOf(LoadValues).status, RoutineReturned);
  EXPECT_EQ(Value(2), "Old BBS");
  const ProgramEnded saved = EndOf(SaveValues);
  // A read-only file system gives 150, where a read-only file gives 5. Both are refused at the
  // save's first step, before anything is written.
  EXPECT_EQ(saved.status, 150);
  EXPECT_EQ(saved.report, "Runtime error 150 at 0001:0310.\r\n");
  EXPECT_EQ(SnapshotDirectory(), before);

  // The way back is spelled from the scratch directory, since disk.path alone is relative. The two
  // WorkingIn objects end in reverse order: from empty to the mount, then from the mount to the
  // scratch directory.
  WorkingIn empty("empty", scratch.path + "/" + disk.path);
  const ProgramEnded defaults = EndOf(WriteDefaultConfiguration);
  EXPECT_EQ(defaults.status, 150);
  EXPECT_EQ(defaults.report, "Runtime error 150 at 0001:0110.\r\n");
  EXPECT_EQ(SnapshotDirectory().size(), 0u);
}

}  // namespace
