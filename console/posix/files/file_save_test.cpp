// What a save keeps and which way it takes: a new file renamed over the old one, or the
// old file written over in place where that way would lose something; and the removal of
// what killed saves left behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "command_output.h"
#include "config_texts.h"
#include "file_texts.h"
#include "files/file_step_failures.h"
#include "files/file_system.h"
#include "files/unfinished_saves.h"
#include "privileged_setups.h"
#include "scratch_directory.h"

namespace {

const std::string NewContent = "New\r\nBBS\r\nC:\\X\r\n";

struct stat StatusOf(const std::string& path) {
  struct stat status {};
  if (lstat(path.c_str(), &status) != 0) ADD_FAILURE() << "no " << path;
  return status;
}

// Gives the file the attribute user.note; false where the file system keeps no user
// attributes (the test is then skipped), any other failure failing the test.
bool SetNote(const std::string& path) {
  if (setxattr(path.c_str(), "user.note", "kept", 4, 0) == 0) return true;
  const int error = errno;
  if (error != ENOTSUP) ADD_FAILURE() << "setxattr " << path << ": " << std::strerror(error);
  return error != ENOTSUP;
}
constexpr const char* NoUserAttributes = "this file system keeps no user attributes";

bool HaveAclTools() { return std::system("command -v setfacl >/dev/null && command -v getfacl >/dev/null") == 0; }

// The file's extended attributes, names and values, in the order the system lists them.
std::string Attributes(const std::string& path) {
  char names[4096];
  const ssize_t length = llistxattr(path.c_str(), names, sizeof names);
  std::string all;
  for (ssize_t at = 0; at < length; at += static_cast<ssize_t>(std::strlen(names + at)) + 1) {
    char value[256];
    const ssize_t size = lgetxattr(path.c_str(), names + at, value, sizeof value);
    all += std::string(names + at) + "=" + std::string(value, size > 0 ? static_cast<size_t>(size) : 0) + "\n";
  }
  return all;
}

class FileSave : public testing::Test {
 protected:
  void SetUp() override { ClearFileStepFailures(); }
  void TearDown() override { ClearFileStepFailures(); }
  ScratchDirectory scratch;
};

// Each reason the usual way would lose something, and the file it would keep.
struct WayCase {
  const char* name;
  uid_t owner;  // of the old file
  FileStep failing;
  int errnoValue;  // 0: nothing fails
  bool inPlace;
};

void PrintTo(const WayCase& c, std::ostream* out) { *out << c.name; }

class SaveWay : public FileSave, public testing::WithParamInterface<WayCase> {};

TEST_P(SaveWay, InPlaceOnlyWhereTheUsualWayWouldLoseSomething) {
  const WayCase& c = GetParam();
  if (c.owner != geteuid() && geteuid() != 0) GTEST_SKIP() << "a file of another owner is made as root";
  WriteBytes("tarnwick.cfg", OldFile, 0640);
  ASSERT_EQ(chown("tarnwick.cfg", c.owner, c.owner), 0);
  if (!SetNote("tarnwick.cfg")) GTEST_SKIP() << NoUserAttributes;
  const struct stat before = StatusOf("tarnwick.cfg");
  if (c.errnoValue != 0) FailFileStep(c.failing, c.errnoValue);

  ASSERT_EQ(SaveText("tarnwick.cfg", NewContent), 0);
  const struct stat after = StatusOf("tarnwick.cfg");
  EXPECT_EQ(after.st_ino == before.st_ino, c.inPlace) << "the same file, written in place";
  EXPECT_EQ(ReadBytes("tarnwick.cfg"), NewContent) << "cut to the new length";
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(Attributes("tarnwick.cfg"), "user.note=kept\n");
  EXPECT_EQ(SnapshotDirectory().size(), 1u) << "nothing left beside it: " << Describe(SnapshotDirectory());
}

const WayCase WayCases[] = {
    {"NothingWouldBeLost", 0, FileStep::Read, 0, false},
    // The group alone can be given then, but not the owner.
    {"AnOwnerTheNewFileCannotBeGiven", Nobody, FileStep::Chown, EPERM, true},
    {"AnAttributeTheNewFileCannotBeGiven", 0, FileStep::Attributes, EPERM, true},
    {"ADirectoryThatRefusesTheNewFile", 0, FileStep::CreateTemp, EACCES, true},
};
INSTANTIATE_TEST_SUITE_P(FileLayer, SaveWay, testing::ValuesIn(WayCases),
                         [](const testing::TestParamInfo<WayCase>& c) { return std::string(c.param.name); });

// A write the system takes only in part (a quota, a file size limit, a signal) is carried on
// with the rest; when the rest is refused, the save fails and the old file stays whole.
struct ShortWriteCase {
  const char* name;
  bool inPlace;   // a second hard link makes the save write over the old file
  int thenErrno;  // what the write of the rest meets; 0: it goes through
  int result;     // the save's: 101 is the disk write fault
};

void PrintTo(const ShortWriteCase& c, std::ostream* out) { *out << c.name; }

class ShortWrite : public FileSave, public testing::WithParamInterface<ShortWriteCase> {};

TEST_P(ShortWrite, TheRestIsWrittenOrTheOldFileKept) {
  const ShortWriteCase& c = GetParam();
  WriteBytes("tarnwick.cfg", OldFile);
  if (c.inPlace) {
    ASSERT_EQ(link("tarnwick.cfg", "other.cfg"), 0);
  }
  ShortenFileWrite(5, c.thenErrno);

  EXPECT_EQ(SaveText("tarnwick.cfg", NewContent), c.result);
  EXPECT_EQ(ReadBytes("tarnwick.cfg"), c.thenErrno == 0 ? NewContent : OldFile);
  EXPECT_EQ(SnapshotDirectory().size(), c.inPlace ? 2u : 1u) << Describe(SnapshotDirectory());
}

const ShortWriteCase ShortWriteCases[] = {
    {"TheRestWritten", false, 0, 0},
    {"TheRestWrittenInPlace", true, 0, 0},
    {"TheRestRefusedByAFullDisk", false, ENOSPC, 101},
    {"TheRestRefusedBySizeLimit", false, EFBIG, 101},
};
INSTANTIATE_TEST_SUITE_P(FileLayer, ShortWrite, testing::ValuesIn(ShortWriteCases),
                         [](const testing::TestParamInfo<ShortWriteCase>& c) { return std::string(c.param.name); });

// A write-only file of the user's own with an attribute: the user may not read the
// attribute, so the new file could not be given it.
TEST_F(FileSave, AnAttributeTheUserMayNotReadKeepsTheFileInPlace) {
  if (geteuid() != 0) GTEST_SKIP() << "changing to another user needs root";
  ASSERT_EQ(chmod(scratch.path.c_str(), 0755), 0);
  ASSERT_EQ(mkdir("game", 0755), 0);
  ASSERT_EQ(chmod("game", 0777), 0);
  WriteBytes("game/tarnwick.cfg", OldFile, 0200);
  ASSERT_EQ(chown("game/tarnwick.cfg", Nobody, Nobody), 0);
  if (!SetNote("game/tarnwick.cfg")) GTEST_SKIP() << NoUserAttributes;
  const struct stat before = StatusOf("game/tarnwick.cfg");
  const int result = RunAsNobody([] { return SaveText("game/tarnwick.cfg", NewContent); });
  if (result == ChildCannotDrop) GTEST_SKIP() << "cannot become nobody here";
  EXPECT_EQ(result, 0);
  EXPECT_EQ(StatusOf("game/tarnwick.cfg").st_ino, before.st_ino);
  EXPECT_EQ(ReadBytes("game/tarnwick.cfg"), NewContent);
  EXPECT_EQ(Attributes("game/tarnwick.cfg"), "user.note=kept\n");
  EXPECT_EQ(SnapshotDirectory("game").size(), 1u) << Describe(SnapshotDirectory("game"));
}

TEST_F(FileSave, ExtendedAttributesAndAnAclComeAlong) {
  if (!HaveAclTools()) GTEST_SKIP() << "setfacl and getfacl (the acl package) are not installed";
  if (geteuid() != 0) GTEST_SKIP() << "trying the file as the user the ACL names needs root";
  ASSERT_EQ(chmod(scratch.path.c_str(), 0755), 0);
  WriteBytes("tarnwick.cfg", OldFile, 0600);
  const std::string binary("a\0b\xff", 4);
  if (!SetNote("tarnwick.cfg")) GTEST_SKIP() << NoUserAttributes;
  ASSERT_EQ(setxattr("tarnwick.cfg", "user.binary", binary.data(), binary.size(), 0), 0);
  ASSERT_EQ(setxattr("tarnwick.cfg", "user.empty", "", 0, 0), 0);
  ASSERT_EQ(std::system("setfacl -m u:65534:rw tarnwick.cfg"), 0);
  const std::string acl = CommandOutput("getfacl -n tarnwick.cfg 2>&1");
  ASSERT_NE(acl.find("user:65534:rw-"), std::string::npos) << acl;
  const std::string attributes = Attributes("tarnwick.cfg");
  const struct stat before = StatusOf("tarnwick.cfg");

  ASSERT_EQ(SaveText("tarnwick.cfg", NewContent), 0);
  EXPECT_NE(StatusOf("tarnwick.cfg").st_ino, before.st_ino) << "the usual way loses nothing here";
  EXPECT_EQ(CommandOutput("getfacl -n tarnwick.cfg 2>&1"), acl);
  EXPECT_EQ(Attributes("tarnwick.cfg"), attributes);
  EXPECT_EQ(StatusOf("tarnwick.cfg").st_mode, before.st_mode);
  // The user the ACL names may still write it.
  EXPECT_EQ(RunAsNobody([] { return access("tarnwick.cfg", W_OK) == 0 ? 0 : 1; }), 0);
}

// A directory's default ACL goes to a new file by itself; the saved file keeps the access
// it had.
TEST_F(FileSave, ADefaultAclOfTheDirectoryIsNotAdded) {
  if (!HaveAclTools()) GTEST_SKIP() << "setfacl and getfacl (the acl package) are not installed";
  ASSERT_EQ(mkdir("game", 0755), 0);
  WriteBytes("game/tarnwick.cfg", OldFile, 0644);
  ASSERT_EQ(std::system("setfacl -d -m u:65534:rw game"), 0);
  const std::string acl = CommandOutput("getfacl -n game/tarnwick.cfg 2>&1");
  ASSERT_EQ(SaveText("game/tarnwick.cfg", NewContent), 0);
  EXPECT_EQ(CommandOutput("getfacl -n game/tarnwick.cfg 2>&1"), acl);
  // A file made new still gets it, as the system gives it.
  ASSERT_EQ(SaveText("game/new.cfg", NewContent), 0);
  EXPECT_NE(CommandOutput("getfacl -n game/new.cfg 2>&1").find("user:65534:rw-"), std::string::npos);
}

// Which hidden files count as what a killed save of "tarnwick.cfg" left, and which of them
// may go: those whose flock can be taken.
TEST_F(FileSave, UnfinishedSavesAreTheirOwnNameAndUnheld) {
  WriteBytes("tarnwick.cfg", OldFile);
  const char* removed[] = {".tarnwick.cfg.abcd1234", ".TARNWICK.CFG.0000zzzz", ".Tarnwick.Cfg.k2k2k2k2"};
  const char* kept[] = {".tarnwick.cfg.abc", ".tarnwick.cfg.abcd12345", ".tarnwick.cfg.ABCD1234",
                        ".other.cfg.abcd1234", "tarnwick.cfg.abcd1234", ".tarnwick.cfg-abcd1234"};
  for (const char* name : removed) WriteBytes(name, "partial");
  for (const char* name : kept) WriteBytes(name, "partial");
  WriteBytes(".tarnwick.cfg.held0000", "being written");
  const int held = open(".tarnwick.cfg.held0000", O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  ASSERT_EQ(symlink("tarnwick.cfg", ".tarnwick.cfg.link0000"), 0);
  ASSERT_EQ(mkdir(".tarnwick.cfg.fold0000", 0755), 0);

  RemoveUnfinishedSaves("tarnwick.cfg");
  close(held);
  for (const char* name : removed) EXPECT_FALSE(PathExists(name)) << name;
  for (const char* name : kept) EXPECT_TRUE(PathExists(name)) << name;
  EXPECT_TRUE(PathExists(".tarnwick.cfg.held0000")) << "still held by its writer";
  EXPECT_TRUE(PathExists(".tarnwick.cfg.link0000"));
  EXPECT_TRUE(PathExists(".tarnwick.cfg.fold0000"));
  EXPECT_EQ(ReadBytes("tarnwick.cfg"), OldFile);
}

TEST_F(FileSave, UnfinishedSavesBesideTheFileALinkLeadsTo) {
  ASSERT_EQ(mkdir("game", 0755), 0);
  WriteBytes("game/real.cfg", OldFile);
  ASSERT_EQ(symlink("game/real.cfg", "tarnwick.cfg"), 0);
  WriteBytes("game/.real.cfg.abcd1234", "partial");
  RemoveUnfinishedSaves("tarnwick.cfg");
  EXPECT_EQ(SnapshotDirectory("game").size(), 1u) << Describe(SnapshotDirectory("game"));
}

}  // namespace
