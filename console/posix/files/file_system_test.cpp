// The file layer on a real disk: which entry a name means, the save without loss, the
// erase, and the error numbers the routines give.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <regex>
#include <string>

#include "files/file_errors.h"
#include "files/file_step_failures.h"
#include "file_texts.h"
#include "files/file_system.h"
#include "open_descriptors.h"
#include "privileged_setups.h"
#include "scratch_directory.h"

namespace {

// Each errno value the system may give, and the number the routines report for it.
TEST(PlatformErrorNumber, EachErrnoValue) {
  // Only EIO tells the two directions apart, 160 for writing and 161 for reading; in the other
  // rows both numbers are the same.
  const struct {
    int errnoValue;
    int writing;
    int reading;
  } cases[] = {
      {0, 0, 0},           {ENOENT, 2, 2},      {ENOTDIR, 3, 3},   {ENAMETOOLONG, 3, 3}, {ELOOP, 3, 3},
      {EMFILE, 4, 4},      {ENFILE, 4, 4},      {EACCES, 5, 5},    {EPERM, 5, 5},        {EISDIR, 5, 5},
      {EEXIST, 5, 5},      {ETXTBSY, 5, 5},     {EBADF, 6, 6},     {ENOSPC, 101, 101},   {EDQUOT, 101, 101},
      {EFBIG, 101, 101},   {EROFS, 150, 150},   {ENXIO, 152, 152}, {ENODEV, 152, 152},   {EIO, 160, 161},
      {ETIMEDOUT, 162, 162}, {EXDEV, 162, 162}, {EBUSY, 162, 162},
  };
  for (const auto& c : cases) {
    // The second argument says whether a write failed. EXPECT lets the loop go on after a
    // mismatch, so the message has to name the errno value.
    EXPECT_EQ(PlatformErrorNumber(c.errnoValue, true), c.writing) << "writing, errno " << c.errnoValue;
    EXPECT_EQ(PlatformErrorNumber(c.errnoValue, false), c.reading) << "reading, errno " << c.errnoValue;
  }
}

// The tests use relative names and count directory entries exactly, so each relies on starting in
// an empty current directory of its own. The failures set with FailFileStep outlive a single call
// and must not reach the next test.
class FileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearFileStepFailures(); }
  // This runs even when an ASSERT has left the test body early with a step still set to fail, and
  // before scratch is destroyed.
  void TearDown() override { ClearFileStepFailures(); }
  ScratchDirectory scratch;
};

TEST_F(FileSystemTest, ANewFileTakesTheNameAsSpelled) {
  ASSERT_EQ(SaveText("NewFile.CFG", "content"), 0);
  const DirectorySnapshot after = SnapshotDirectory();
  // A single entry also shows that the hidden new file took the final name and did not stay behind
  // beside it.
  ASSERT_EQ(after.size(), 1u) << Describe(after);
  EXPECT_EQ(after.begin()->first, "NewFile.CFG");
  EXPECT_EQ(LoadText("newfile.cfg"), "content");
}

TEST_F(FileSystemTest, OpeningGivesThePlatformsNumbers) {
  ASSERT_EQ(mkdir("folder.dat", 0755), 0);
  WriteBytes("plain.dat", "abc");
  ASSERT_EQ(mkfifo("pipe.dat", 0644), 0);
  // A missing last component is 2, while an earlier one that is missing or is not a directory is
  // 3. The expected text is the file's content, or "error" and the number.
  const struct {
    const char* name;
    std::string result;
  } cases[] = {
      {"plain.dat", "abc"},
      {"PLAIN.DAT", "abc"},
      {"missing.dat", "error 2"},
      {"nodir/plain.dat", "error 3"},
      {"plain.dat/x", "error 3"},
      {"folder.dat", "error 5"},
      {"FOLDER.DAT", "error 5"},
      {"", "error 5"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LoadText(c.name), c.result) << '"' << c.name << '"';
  }
  // A FIFO is refused before anything is read from it (in a child: a regression would
  // wait there for a writer), and the words name it.
  EXPECT_EQ(RunInChild([] {
              FileHandle file;
              const FileResult opened = OpenFileForReading(file, "pipe.dat");
              // The child's status is 0 only when both hold: the number alone would not do, since
              // a directory gives 5 as well.
              return opened.number == 5 && std::strstr(FileErrorWords(opened), "FIFO") ? 0 : 1;
            }),
            0);
}

TEST_F(FileSystemTest, CreatingOverOtherThanAFileIsRefused) {
  ASSERT_EQ(mkdir("Folder.Dat", 0755), 0);
  ASSERT_EQ(symlink("/dev/null", "device.dat"), 0);
  ASSERT_EQ(mkfifo("pipe.dat", 0644), 0);
  ASSERT_EQ(symlink("Folder.Dat", "linkdir.dat"), 0);
  ASSERT_EQ(mkdir("sub", 0755), 0);
  const DirectorySnapshot before = SnapshotDirectory();
  // The names reach a directory by another case, a device through a link, a FIFO, a directory
  // through a link, and a path whose last component is empty.
  for (const char* name : {"folder.dat", "device.dat", "pipe.dat", "linkdir.dat", "sub/"}) {
    FileHandle file;
    EXPECT_EQ(CreateFile(file, name), 5) << name;
  }
  // The refusal has to come before a hidden new file is made, or one would show up here.
  EXPECT_EQ(SnapshotDirectory(), before) << Describe(SnapshotDirectory());
  EXPECT_EQ(SaveText("nodir/new.dat", "x"), 3);
}

TEST_F(FileSystemTest, ADanglingLinkGetsItsTargetMade) {
  ASSERT_EQ(mkdir("game", 0755), 0);
  ASSERT_EQ(symlink("game/made.cfg", "tarnwick.cfg"), 0);
  // A link whose target is missing is no error for WalkFromEntry: it ends with exists false, the
  // directory at game and the name made.cfg, which is where a new file belongs.
  ASSERT_EQ(SaveText("tarnwick.cfg", "new"), 0);
  EXPECT_EQ(ReadBytes("game/made.cfg"), "new");
  EXPECT_EQ(SnapshotDirectory("game").size(), 1u);
  // A link into a directory that does not exist: path not found.
  ASSERT_EQ(symlink("nodir/made.cfg", "lost.cfg"), 0);
  // EnterComponent turns the ENOENT of a missing directory into ENOTDIR, so the result is 3 and
  // not 2.
  EXPECT_EQ(SaveText("lost.cfg", "new"), 3);
}

TEST_F(FileSystemTest, ALinkLoopIsPathNotFound) {
  ASSERT_EQ(symlink("two.cfg", "one.cfg"), 0);
  ASSERT_EQ(symlink("one.cfg", "two.cfg"), 0);
  // Each link leads to the other, so the walk ends only by its count: the 41st link exceeds
  // MaximumLinks and gives ELOOP, which is number 3.
  EXPECT_EQ(SaveText("one.cfg", "x"), 3);
  EXPECT_EQ(LoadText("one.cfg"), "error 3");
}

TEST_F(FileSystemTest, NothingChangesBeforeTheClose) {
  WriteBytes("tarnwick.cfg", "old");
  FileHandle file;
  ASSERT_EQ(CreateFile(file, "tarnwick.cfg"), 0);
  ASSERT_EQ(WriteText(file, "new content"), 0);
  // Whoever reads meanwhile sees the old file whole.
  EXPECT_EQ(ReadBytes("tarnwick.cfg"), "old");
  // OpenFileForReading takes no lock, so it neither waits for the unfinished save nor fails
  // because of it.
  EXPECT_EQ(LoadText("tarnwick.cfg"), "old");
  ASSERT_EQ(CloseFile(file), 0);
  EXPECT_EQ(ReadBytes("tarnwick.cfg"), "new content");
  EXPECT_EQ(SnapshotDirectory().size(), 1u) << Describe(SnapshotDirectory());
}

TEST_F(FileSystemTest, HardLinksStayOneFile) {
  WriteBytes("tarnwick.cfg", "old content");
  // With two links a rename would give tarnwick.cfg a new inode and leave other.cfg with the old
  // content, so this save must go in place.
  ASSERT_EQ(link("tarnwick.cfg", "other.cfg"), 0);
  struct stat before;
  ASSERT_EQ(stat("tarnwick.cfg", &before), 0);
  ASSERT_EQ(SaveText("tarnwick.cfg", "new"), 0);
  struct stat one, other;
  ASSERT_EQ(stat("tarnwick.cfg", &one), 0);
  ASSERT_EQ(stat("other.cfg", &other), 0);
  EXPECT_EQ(one.st_ino, before.st_ino);
  EXPECT_EQ(other.st_ino, before.st_ino);
  EXPECT_EQ(one.st_nlink, 2u);
  // Written over "old content" without the cut, the three bytes of "new" would leave "new
  // content".
  EXPECT_EQ(ReadBytes("tarnwick.cfg"), "new") << "cut to the new length";
  EXPECT_EQ(ReadBytes("other.cfg"), "new");
  EXPECT_EQ(SnapshotDirectory().size(), 2u) << Describe(SnapshotDirectory());
}

TEST_F(FileSystemTest, OwnerAndGroupKeptWhereAllowed) {
  // Only root can set up a file owned by someone else here and then hand the new file to that
  // owner.
  if (geteuid() != 0) GTEST_SKIP() << "giving a file to another owner needs root";
  WriteBytes("tarnwick.cfg", "old", 0640);
  ASSERT_EQ(chown("tarnwick.cfg", Nobody, Nobody), 0);
  ASSERT_EQ(SaveText("tarnwick.cfg", "new"), 0);
  struct stat info;
  ASSERT_EQ(stat("tarnwick.cfg", &info), 0);
  EXPECT_EQ(info.st_uid, Nobody);
  EXPECT_EQ(info.st_gid, Nobody);
  // st_mode holds the file type too, so the mask leaves just the permission and set-id bits to
  // compare.
  EXPECT_EQ(info.st_mode & 07777, 0640u) << "the bits survive the change of owner";
}

TEST_F(FileSystemTest, TheNewFileIsHiddenBesideTheFileItReplaces) {
  ASSERT_EQ(mkdir("game", 0755), 0);
  WriteBytes("game/real.cfg", "old");
  ASSERT_EQ(symlink("game/real.cfg", "tarnwick.cfg"), 0);
  // The rename and then the removal fail, so the new file is left to be seen.
  FailFileStep(FileStep::Rename, EIO);
  FailFileStep(FileStep::Unlink, EIO);
  // 160 is the number for EIO while writing.
  EXPECT_EQ(SaveText("tarnwick.cfg", "new"), 160);
  // The two entries are game and the link: the new file belongs in the directory of the link's
  // target, not in that of the link.
  EXPECT_EQ(SnapshotDirectory().size(), 2u) << Describe(SnapshotDirectory());
  const DirectorySnapshot game = SnapshotDirectory("game");
  ASSERT_EQ(game.size(), 2u) << Describe(game);
  // The snapshot has exactly two entries, as asserted above, so the one that is not real.cfg is
  // the leftover, whichever sorts first.
  const std::string left = std::next(game.begin())->first == "real.cfg" ? game.begin()->first
                                                                         : std::next(game.begin())->first;
  // The hidden name is a dot, the target's name, a dot and eight characters from 0-9 and a-z.
  EXPECT_TRUE(std::regex_match(left, std::regex(R"(\.real\.cfg\.[0-9a-z]{8})"))) << left;
  EXPECT_EQ(game.at(left).content, "new");
  EXPECT_EQ(game.at("real.cfg").content, "old");

  // Never reused, never taken for the file: the next save makes a fresh one.
  ASSERT_EQ(SaveText("tarnwick.cfg", "newer"), 0);
  EXPECT_EQ(ReadBytes("game/real.cfg"), "newer");
  EXPECT_EQ(ReadBytes("game/" + left), "new");
  EXPECT_EQ(LoadText("tarnwick.cfg"), "newer");
}

TEST_F(FileSystemTest, LongestNamesStillSave) {
  const std::string name(255, 'n');
  WriteBytes(name, "old");
  // A dot before the name and a dot with eight characters after it would make 265 bytes, so the
  // hidden name for a 255-byte name has to be cut shorter.
  ASSERT_EQ(SaveText(name.c_str(), "new"), 0);
  EXPECT_EQ(ReadBytes(name), "new");
  EXPECT_EQ(SnapshotDirectory().size(), 1u);
  // One byte more is ENAMETOOLONG, reported as 3.
  EXPECT_EQ(SaveText(std::string(256, 'n').c_str(), "x"), 3);
}

TEST_F(FileSystemTest, FailuresLeaveNothingOpen) {
  WriteBytes("tarnwick.cfg", "old");
  // Taken before the first failure and compared at the very end, so a descriptor leaked on one of
  // the failing paths below shows as a difference.
  const int before = OpenDescriptors();
  for (FileStep step : {FileStep::Search, FileStep::Access, FileStep::CreateTemp, FileStep::Fchmod, FileStep::Write,
                        FileStep::Fsync, FileStep::Close, FileStep::Rename, FileStep::DirFsync}) {
    FailFileStep(step, EIO);
    EXPECT_NE(SaveText("tarnwick.cfg", "new"), 0) << static_cast<int>(step);
    // Clearing here keeps a failure that was not used up from being blamed on the next step.
    ClearFileStepFailures();
  }
  // Each of these fails before the entry is removed, so the same file is still there for the next
  // round.
  for (FileStep step : {FileStep::Search, FileStep::Unlink, FileStep::Access}) {
    FailFileStep(step, EIO);
    EXPECT_NE(EraseFile("tarnwick.cfg"), 0) << static_cast<int>(step);
    ClearFileStepFailures();
  }
  EXPECT_EQ(EraseFile("missing"), 2);
  EXPECT_EQ(SaveText("nodir/x", "x"), 3);
  EXPECT_EQ(LoadText("missing"), "error 2");
  // A failed DirFsync comes after the rename, so the file may already hold the new text; the two
  // ways of reading are compared instead of expecting fixed content.
  EXPECT_EQ(LoadText("TARNWICK.CFG"), ReadBytes("tarnwick.cfg"));
  EXPECT_EQ(OpenDescriptors(), before);
}

TEST_F(FileSystemTest, AClosedHandleIsInvalid) {
  FileHandle file;
  // A fresh handle has descriptor -1 and madeAtClose false, which CloseFile answers with EBADF,
  // number 6, without closing anything.
  EXPECT_EQ(CloseFile(file), 6);
  int count = 0;
  uint8_t byte = 0;
  EXPECT_EQ(ReadFile(file, &byte, 1, count), 6);
  EXPECT_EQ(WriteFile(file, &byte, 1), 6);
}

TEST_F(FileSystemTest, EraseByNameIgnoringCase) {
  WriteBytes("Baseball.Dat", "data");
  WriteBytes("keep.dat", "data");
  EXPECT_EQ(EraseFile("baseball.dat"), 0);
  EXPECT_FALSE(PathExists("Baseball.Dat"));
  EXPECT_TRUE(PathExists("keep.dat"));
  // The entry is gone by now, so the same name matches nothing.
  EXPECT_EQ(EraseFile("baseball.dat"), 2);
}

TEST_F(FileSystemTest, EraseOfOtherEntries) {
  ASSERT_EQ(mkdir("folder.dat", 0755), 0);
  ASSERT_EQ(symlink("folder.dat", "linkdir.dat"), 0);
  WriteBytes("target.dat", "data");
  ASSERT_EQ(symlink("target.dat", "link.dat"), 0);
  ASSERT_EQ(symlink("nowhere", "dangling.dat"), 0);
  EXPECT_EQ(EraseFile("folder.dat"), 5);
  // Erase looks at what the link leads to before it removes anything, and a directory there is
  // EISDIR, number 5, so the link stays as well.
  EXPECT_EQ(EraseFile("linkdir.dat"), 5);
  EXPECT_TRUE(PathExists("folder.dat"));
  EXPECT_TRUE(PathExists("linkdir.dat"));
  // A link goes, and what it points to stays.
  EXPECT_EQ(EraseFile("LINK.DAT"), 0);
  EXPECT_FALSE(PathExists("link.dat"));
  EXPECT_TRUE(PathExists("target.dat"));
  // With no target there is no type or write permission to check, so Erase goes straight to
  // removing the link.
  EXPECT_EQ(EraseFile("dangling.dat"), 0);
  EXPECT_FALSE(PathExists("dangling.dat"));
}

TEST_F(FileSystemTest, ReadOnlyFileIsReadButNotErasedOrReplaced) {
  WriteBytes("baseball.dat", "data", 0444);
  WriteBytes("tarnwick.cfg", "old", 0444);
  const DirectorySnapshot before = SnapshotDirectory();
  // Each outcome is one bit of the child's status; 0 is all as it should be.
  const int result = RunWithoutOverridingCapabilities([] {
    int wrong = 0;
    if (LoadText("baseball.dat") != "data") wrong |= 1;
    // Unlinking needs write permission on the directory, not on the file, so this refusal comes
    // from StepAccessForWriting alone.
    if (EraseFile("baseball.dat") != 5) wrong |= 2;
    FileHandle file;
    if (CreateFile(file, "tarnwick.cfg") != 5) wrong |= 4;
    if (LoadText("tarnwick.cfg") != "old") wrong |= 8;
    return wrong;
  });
  if (result == ChildCannotDrop) GTEST_SKIP() << "cannot drop the capabilities that override permissions";
  EXPECT_EQ(result, 0) << "1 not read, 2 erase not refused, 4 create not refused, 8 changed";
  EXPECT_EQ(SnapshotDirectory(), before) << Describe(SnapshotDirectory());
}

TEST_F(FileSystemTest, ADirectoryThatRefusesNewFiles) {
  ASSERT_EQ(mkdir("locked", 0755), 0);
  WriteBytes("locked/tarnwick.cfg", "old content", 0666);
  WriteBytes("locked/keep.cfg", "kept", 0444);
  // Without write permission on the directory no entry can be added, renamed or removed, yet a
  // writable file in it can still be written.
  chmod("locked", 0555);
  struct stat before;
  ASSERT_EQ(stat("locked/tarnwick.cfg", &before), 0);
  const int result = RunWithoutOverridingCapabilities([] {
    int wrong = 0;
    if (SaveText("locked/tarnwick.cfg", "new") != 0) wrong |= 1;
    // Where no old file exists there is nothing to write over in place, so the directory's refusal
    // stands.
    if (SaveText("locked/new.cfg", "new") != 5) wrong |= 2;
    if (EraseFile("locked/tarnwick.cfg") != 5) wrong |= 4;
    // Saving in place is no way round a read-only file: its own mode still refuses.
    if (SaveText("locked/keep.cfg", "new") != 5) wrong |= 8;
    return wrong;
  });
  // Put back before the possible skip, so that the scratch directory can be emptied on every way
  // out.
  chmod("locked", 0755);
  if (result == ChildCannotDrop) GTEST_SKIP() << "cannot drop the capabilities that override permissions";
  EXPECT_EQ(result, 0) << "1 not saved in place, 2 created, 4 erased, 8 a file it may not write saved";
  EXPECT_EQ(ReadBytes("locked/tarnwick.cfg"), "new");
  EXPECT_EQ(ReadBytes("locked/keep.cfg"), "kept");
  struct stat after;
  ASSERT_EQ(stat("locked/tarnwick.cfg", &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "written in place";
  EXPECT_EQ(SnapshotDirectory("locked").size(), 2u) << Describe(SnapshotDirectory("locked"));
}

TEST_F(FileSystemTest, EraseOnAReadOnlyFileSystem) {
  const std::string why = WhyMountsUnavailable();
  if (!why.empty()) GTEST_SKIP() << why;
  TmpfsMount disk("disk");
  // The file must be made while the mount still takes writes.
  WriteBytes("disk/baseball.dat", "data");
  ASSERT_TRUE(disk.RemountReadOnly());
  EXPECT_EQ(EraseFile("disk/baseball.dat"), 150);
  EXPECT_EQ(LoadText("disk/BASEBALL.DAT"), "data");
  // A new name fails with EROFS too, reported as 150 and not as the 5 of a directory without write
  // permission.
  EXPECT_EQ(SaveText("disk/new.dat", "x"), 150);
}

}  // namespace
