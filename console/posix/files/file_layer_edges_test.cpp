// The file layer at its edges: chains of links as long as the kernel allows, link text as
// long as it takes, directories that may be entered but not listed, a name gone for a
// moment, the defaults put only where no file is, and the save in place with its way back.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "file_texts.h"
#include "files/file_step_failures.h"
#include "files/file_system.h"
#include "privileged_setups.h"
#include "scratch_directory.h"

namespace {

const std::string OldContent = "Old Sysop\r\nOld BBS\r\nC:\\OLD\\DORINFO1.DEF\r\n";

class FileLayerEdges : public testing::Test {
 protected:
  void SetUp() override { ClearFileStepFailures(); }
  void TearDown() override { ClearFileStepFailures(); }
  ScratchDirectory scratch;
};

// link0 -> link1 -> ... -> linkN-1 -> target: N links followed to reach the file.
void MakeChain(int links) {
  WriteBytes("target.cfg", OldContent);
  for (int i = 0; i < links; ++i) {
    const std::string next = i + 1 < links ? "link" + std::to_string(i + 1) : "target.cfg";
    ASSERT_EQ(symlink(next.c_str(), ("link" + std::to_string(i)).c_str()), 0);
  }
}

TEST_F(FileLayerEdges, FortyLinksAreFollowedAndFortyOneRefused) {
  MakeChain(41);
  // From link1 the chain holds 40 links, from link0 41: as the kernel counts them.
  EXPECT_EQ(LoadText("link1"), OldContent);
  EXPECT_EQ(LoadText("link0"), "error 3");
  EXPECT_EQ(SaveText("link1", "New\r\n"), 0);
  EXPECT_EQ(ReadBytes("target.cfg"), "New\r\n");
  EXPECT_EQ(SaveText("link0", "Lost\r\n"), 3);
  EXPECT_EQ(ReadBytes("target.cfg"), "New\r\n");
}

// A link in the middle of the way is read from the directory it stands in: "a/b -> c"
// leads to a/c, never to the c of the current directory.
TEST_F(FileLayerEdges, AMiddleLinkIsResolvedWhereItStands) {
  ASSERT_EQ(mkdir("a", 0755), 0);
  ASSERT_EQ(mkdir("a/c", 0755), 0);
  ASSERT_EQ(mkdir("c", 0755), 0);
  WriteBytes("a/c/tarnwick.cfg", "Inner\r\n");
  WriteBytes("c/tarnwick.cfg", "Outer\r\n");
  ASSERT_EQ(symlink("c", "a/b"), 0);
  ASSERT_EQ(symlink("a/b/tarnwick.cfg", "tarnwick.cfg"), 0);
  EXPECT_EQ(LoadText("tarnwick.cfg"), "Inner\r\n");
  EXPECT_EQ(SaveText("tarnwick.cfg", "Saved\r\n"), 0);
  EXPECT_EQ(ReadBytes("a/c/tarnwick.cfg"), "Saved\r\n");
  EXPECT_EQ(ReadBytes("c/tarnwick.cfg"), "Outer\r\n");
}

// Link text as long as the kernel keeps (4095 bytes) is followed.
TEST_F(FileLayerEdges, LinkTextOfFourThousandNinetyFiveBytes) {
  WriteBytes("target.cfg", OldContent);
  // "./" 2042 times, then "/target.cfg": every step a component looked up on its own.
  std::string text;
  for (int i = 0; i < 2042; ++i) text += "./";
  text += "/target.cfg";
  ASSERT_EQ(text.size(), 4095u);
  ASSERT_EQ(symlink(text.c_str(), "tarnwick.cfg"), 0) << text.substr(0, 20);
  EXPECT_EQ(LoadText("tarnwick.cfg"), OldContent);
}

// A directory the user may enter and write but not list (0733): the name is tried as
// spelled, then in upper case; saves go the usual way.
TEST_F(FileLayerEdges, ADirectoryThatMayNotBeListed) {
  if (geteuid() != 0) GTEST_SKIP() << "the directory and its user are made as root";
  ASSERT_EQ(chmod(scratch.path.c_str(), 0755), 0);
  ASSERT_EQ(mkdir("shut", 0733), 0);
  ASSERT_EQ(chmod("shut", 0733), 0);
  WriteBytes("shut/tarnwick.cfg", OldContent, 0644);
  WriteBytes("shut/BASEBALL.DAT", "data", 0644);
  ASSERT_EQ(chown("shut/tarnwick.cfg", Nobody, Nobody), 0);
  ASSERT_EQ(chown("shut/BASEBALL.DAT", Nobody, Nobody), 0);
  const int result = RunAsNobody([] {
    if (LoadText("shut/tarnwick.cfg") != OldContent) return 1;
    if (LoadText("shut/baseball.dat") != "data") return 2;
    if (SaveText("shut/tarnwick.cfg", "New\r\n") != 0) return 3;
    if (LoadText("shut/tarnwick.cfg") != "New\r\n") return 4;
    if (LoadText("shut/missing.cfg") != "error 2") return 5;
    return 0;
  });
  if (result == ChildCannotDrop) GTEST_SKIP() << "cannot become nobody here";
  EXPECT_EQ(result, 0);
  struct stat status {};
  ASSERT_EQ(stat("shut/tarnwick.cfg", &status), 0);
  EXPECT_EQ(status.st_uid, Nobody);
}

// A name gone for a moment right after it was seen (a rename over it on FUSE) is looked
// for once more before it counts as missing.
TEST_F(FileLayerEdges, ANameGoneForAMomentIsTriedOnceMore) {
  WriteBytes("tarnwick.cfg", OldContent);
  FailFileStep(FileStep::Open, ENOENT);
  EXPECT_EQ(LoadText("tarnwick.cfg"), OldContent);
  FailFileStep(FileStep::Open, ENOENT);
  EXPECT_EQ(SaveText("tarnwick.cfg", "New\r\n"), 0);
  EXPECT_EQ(ReadBytes("tarnwick.cfg"), "New\r\n");
}

// ---- The defaults, only where no file is -------------------------------------------------

struct WhereNoneCase {
  const char* name;
  FileStep failing;  // a call this file system lacks
  int errnoValue;
};
void PrintTo(const WhereNoneCase& c, std::ostream* out) { *out << c.name; }
const WhereNoneCase WhereNoneCases[] = {
    {"RenameThatNeverReplaces", FileStep::Read, 0},
    {"HardLinkWhereThatRenameIsMissing", FileStep::Rename, EINVAL},
    {"ExclusiveCopyWhereHardLinksAreMissingToo", FileStep::Link, EPERM},
};

class WhereNone : public FileLayerEdges, public testing::WithParamInterface<WhereNoneCase> {};

// A file that comes while the defaults are written is kept, and the new file goes.
TEST_P(WhereNone, AFileThatCameMeanwhileIsKept) {
  for (const bool comes : {false, true}) {
    unlink("tarnwick.cfg");
    FileHandle file;
    bool there = true;
    ASSERT_EQ(CreateFileWhereNone(file, "tarnwick.cfg", there), 0);
    EXPECT_FALSE(there);
    ASSERT_EQ(WriteText(file, "Defaults\r\n"), 0);
    if (comes) WriteBytes("tarnwick.cfg", OldContent);
    if (GetParam().errnoValue == EPERM) FailFileStep(FileStep::Rename, EINVAL);
    FailFileStep(GetParam().failing, GetParam().errnoValue);
    EXPECT_EQ(CloseFile(file), 0);
    EXPECT_EQ(ReadBytes("tarnwick.cfg"), comes ? OldContent : "Defaults\r\n");
    EXPECT_EQ(SnapshotDirectory().size(), 1u) << Describe(SnapshotDirectory());
  }
  // One there already: nothing is made.
  FileHandle file;
  bool there = false;
  ASSERT_EQ(CreateFileWhereNone(file, "TARNWICK.CFG", there), 0);
  EXPECT_TRUE(there);
  EXPECT_EQ(file.descriptor, -1);
}

INSTANTIATE_TEST_SUITE_P(FileLayer, WhereNone, testing::ValuesIn(WhereNoneCases),
                         [](const testing::TestParamInfo<WhereNoneCase>& c) { return std::string(c.param.name); });

// ---- The save in place, and its way back ------------------------------------------------

struct WayBackCase {
  const char* name;
  std::string content;  // the new content: longer or shorter than the old
  FileStep failing;
  int errnoValue;
  int after;        // steps of that kind that succeed first
  size_t written;   // a write that takes only this much before the failure (0: none)
  int result;
};
void PrintTo(const WayBackCase& c, std::ostream* out) { *out << c.name; }

const std::string Longer = OldContent + "and more than there was before";
const std::string Shorter = "New\r\nBBS\r\nC:\\X\r\n";
const WayBackCase WayBackCases[] = {
    {"PastTheOldEndRefused", Longer, FileStep::Write, ENOSPC, 0, 0, 101},
    {"PastTheOldEndTakenInPart", Longer, FileStep::Write, EFBIG, 0, 7, 101},
    {"OverwriteRefusedAfterTheTail", Longer, FileStep::Write, EIO, 1, 0, 160},
    {"OverwriteTakenInPart", Shorter, FileStep::Write, ENOSPC, 0, 3, 101},
    {"CutRefused", Shorter, FileStep::Truncate, EIO, 0, 0, 160},
    {"FlushRefused", Shorter, FileStep::Fsync, EIO, 0, 0, 160},
    {"FlushRefusedWhenLonger", Longer, FileStep::Fsync, ENOSPC, 0, 0, 101},
};

class WayBack : public FileLayerEdges, public testing::WithParamInterface<WayBackCase> {};

// Whatever step fails, the old content comes back byte for byte, at its old length.
TEST_P(WayBack, TheOldContentComesBackByteForByte) {
  const WayBackCase& c = GetParam();
  WriteBytes("tarnwick.cfg", OldContent);
  ASSERT_EQ(link("tarnwick.cfg", "second.cfg"), 0);  // a second link: the save goes in place
  FileHandle file;
  ASSERT_EQ(CreateFile(file, "tarnwick.cfg"), 0);
  ASSERT_EQ(file.use, FileUse::InPlace);
  ASSERT_EQ(WriteText(file, c.content), 0);
  if (c.written > 0) {
    ShortenFileWrite(c.written, c.errnoValue);
  } else {
    FailFileStep(c.failing, c.errnoValue, c.after);
  }
  EXPECT_EQ(CloseFile(file), c.result);
  EXPECT_EQ(ReadBytes("tarnwick.cfg"), OldContent);
  EXPECT_EQ(ReadBytes("second.cfg"), OldContent);
  // And once nothing fails, the new content, at its own length.
  ClearFileStepFailures();
  EXPECT_EQ(SaveText("second.cfg", c.content), 0);
  EXPECT_EQ(ReadBytes("tarnwick.cfg"), c.content);
}

INSTANTIATE_TEST_SUITE_P(FileLayer, WayBack, testing::ValuesIn(WayBackCases),
                         [](const testing::TestParamInfo<WayBackCase>& c) { return std::string(c.param.name); });

// What this file system will not give the new file, or a rename the directory refuses,
// turns the save to the old file in place: never a failed save.
struct RefusedCase {
  const char* name;
  FileStep failing;
  int errnoValue;
};
void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }
const RefusedCase RefusedCases[] = {
    {"ModeNotOffered", FileStep::Fchmod, ENOSYS},
    {"ModeRefused", FileStep::Fchmod, EPERM},
    {"ModeNotSupported", FileStep::Fchmod, EOPNOTSUPP},
    {"RenameRefused", FileStep::Rename, EPERM},
};

class Refused : public FileLayerEdges, public testing::WithParamInterface<RefusedCase> {};

TEST_P(Refused, TheSaveGoesInPlace) {
  WriteBytes("tarnwick.cfg", OldContent, 0640);  // a mode the new file (0600) lacks
  ASSERT_EQ(chmod("tarnwick.cfg", 0640), 0);
  struct stat before {};
  ASSERT_EQ(stat("tarnwick.cfg", &before), 0);
  FailFileStep(GetParam().failing, GetParam().errnoValue);
  EXPECT_EQ(SaveText("tarnwick.cfg", Shorter), 0);
  EXPECT_EQ(ReadBytes("tarnwick.cfg"), Shorter);
  struct stat after {};
  ASSERT_EQ(stat("tarnwick.cfg", &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "written in place";
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  EXPECT_EQ(SnapshotDirectory().size(), 1u) << Describe(SnapshotDirectory());
}

INSTANTIATE_TEST_SUITE_P(FileLayer, Refused, testing::ValuesIn(RefusedCases),
                         [](const testing::TestParamInfo<RefusedCase>& c) { return std::string(c.param.name); });

}  // namespace
