// Symbolic links in directories other users may write, as root meets them: which are
// followed, and that one that is not followed leads to nothing being read, created,
// written or erased outside its directory.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "file_exists.h"
#include "file_texts.h"
#include "files/file_system.h"
#include "privileged_setups.h"
#include "scratch_directory.h"

namespace {

constexpr uid_t Daemon = 1;
const std::string Secret = "root's own secret";
constexpr const char* Hidden = "../private/secret.cfg";  // a root-only file
constexpr const char* Missing = "../private/made.cfg";   // a file not there, in a root-only folder

struct LinkCase {
  const char* name;
  mode_t folderMode;   // of the directory the link is in
  uid_t folderOwner;
  uid_t linkOwner;
  const char* target;  // the link's text, from that directory
  bool followed;
};

void PrintTo(const LinkCase& c, std::ostream* out) { *out << c.name; }

class SharedLinks : public testing::TestWithParam<LinkCase> {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "links and directories of other owners are made as root";
    const LinkCase& c = GetParam();
    ASSERT_EQ(mkdir("private", 0700), 0);
    WriteBytes("private/secret.cfg", Secret, 0600);
    ASSERT_EQ(mkdir("game", 0755), 0);
    ASSERT_EQ(chown("game", c.folderOwner, c.folderOwner), 0);
    ASSERT_EQ(chmod("game", c.folderMode), 0);
    ASSERT_EQ(symlink(c.target, "game/tarnwick.cfg"), 0);
    ASSERT_EQ(lchown("game/tarnwick.cfg", c.linkOwner, c.linkOwner), 0);
  }
  ScratchDirectory scratch;
};

TEST_P(SharedLinks, FollowedOnlyWhenItsOwnerMayBeTrusted) {
  const LinkCase& c = GetParam();
  const bool dangling = std::string(c.target) == Missing;
  const DirectorySnapshot game = SnapshotDirectory("game");
  const DirectorySnapshot hidden = SnapshotDirectory("private");

  // A link that may not be followed is a file that may not be opened: present.
  EXPECT_EQ(FileExists("game/tarnwick.cfg"), !(c.followed && dangling));
  EXPECT_EQ(LoadText("game/tarnwick.cfg"), c.followed ? (dangling ? "error 2" : Secret) : "error 5");
  EXPECT_EQ(SaveText("game/tarnwick.cfg", "new"), c.followed ? 0 : 5);
  EXPECT_EQ(EraseFile("game/TARNWICK.CFG"), c.followed ? 0 : 5);
  if (c.followed) {
    EXPECT_EQ(ReadBytes(dangling ? "private/made.cfg" : "private/secret.cfg"), "new");
    EXPECT_FALSE(PathExists("game/tarnwick.cfg")) << "the link itself is erased";
  } else {
    EXPECT_EQ(SnapshotDirectory("private"), hidden) << Describe(SnapshotDirectory("private"));
    EXPECT_EQ(SnapshotDirectory("game"), game) << Describe(SnapshotDirectory("game"));
  }
}

const LinkCase LinkCases[] = {
    {"AnotherUsersLinkInAFolderAllMayWrite", 0777, 0, Nobody, Hidden, false},
    {"AnotherUsersDanglingLink", 0777, 0, Nobody, Missing, false},
    {"AnotherUsersLinkInASharedStickyFolder", 01777, 0, Nobody, Hidden, false},
    {"AnotherUsersLinkInAFolderItsGroupMayWrite", 0775, 0, Nobody, Hidden, false},
    {"AThirdUsersLinkInTheSysopsFolder", 0755, Nobody, Daemon, Hidden, false},
    {"TheUsersOwnLink", 0777, 0, 0, Hidden, true},
    {"TheUsersOwnDanglingLink", 0777, 0, 0, Missing, true},
    {"TheFolderOwnersLink", 0755, Nobody, Nobody, Hidden, true},
    // Nobody else may write the folder: whoever owns the link, root made it.
    {"AnyLinkInAFolderOnlyTheUserMayWrite", 0755, 0, Nobody, Hidden, true},
};
INSTANTIATE_TEST_SUITE_P(FileLayer, SharedLinks, testing::ValuesIn(LinkCases),
                         [](const testing::TestParamInfo<LinkCase>& c) { return std::string(c.param.name); });

// Through a chain of links, each is judged in its own directory.
TEST(SharedLinkChain, EachLinkIsJudgedWhereItIs) {
  if (geteuid() != 0) GTEST_SKIP() << "links of other owners are made as root";
  ScratchDirectory scratch;
  ASSERT_EQ(mkdir("private", 0700), 0);
  WriteBytes("private/secret.cfg", Secret, 0600);
  ASSERT_EQ(mkdir("hop", 0755), 0);
  ASSERT_EQ(chmod("hop", 0777), 0);
  ASSERT_EQ(symlink(Hidden, "hop/next"), 0);
  ASSERT_EQ(lchown("hop/next", Nobody, Nobody), 0);
  ASSERT_EQ(symlink("hop/next", "tarnwick.cfg"), 0);
  EXPECT_EQ(LoadText("tarnwick.cfg"), "error 5");
  EXPECT_EQ(SaveText("tarnwick.cfg", "new"), 5);
  EXPECT_EQ(ReadBytes("private/secret.cfg"), Secret);
}

}  // namespace
