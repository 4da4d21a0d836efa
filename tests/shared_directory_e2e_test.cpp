// The real configure in a game directory shared with other users, those users real ones
// (setpriv): a link another user swaps in or plants leads nowhere, the links of those
// who may be trusted are followed, and a save keeps the file's owner, group and mode
// where the user may not give a new file those.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "config_texts.h"
#include "privileged_setups.h"
#include "program_screens.h"
#include "pty_session.h"
#include "restricted_runs.h"
#include "scratch_directory.h"

namespace {

const std::string Configure = CONFIGURE_BINARY;
const std::string SavedFile = "Old Sysop!\r\nOld BBS\r\nC:\\OLD\\DORINFO1.DEF\r\n";
const std::string Secret = "root only\r\n";

constexpr gid_t DaemonGroup = 1;
const RestrictedRun& AsNobody = UnprivilegedRun();
// nobody, with the group daemon as its only other group.
const RestrictedRun AsDaemonMember = {"DaemonMember",
                                      {"setpriv", "--reuid=" + std::to_string(Nobody),
                                       "--regid=" + std::to_string(Nobody),
                                       "--groups=" + std::to_string(DaemonGroup), "--"},
                                      true};

class SharedDirectory : public testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "files of other users, and runs as them, need root";
    // Other users pass through; "private" is root's alone, "game" everyone's to write.
    ASSERT_EQ(chmod(scratch.path.c_str(), 0755), 0);
    ASSERT_EQ(mkdir("private", 0700), 0);
    WriteBytes("private/secret.cfg", Secret, 0600);
    MakeFolder("game", 0, 0777);
  }

  static void MakeFolder(const std::string& name, uid_t owner, mode_t mode) {
    ASSERT_EQ(mkdir(name.c_str(), 0755), 0);
    ASSERT_EQ(chown(name.c_str(), owner, owner), 0);
    ASSERT_EQ(chmod(name.c_str(), mode), 0);
  }

  // A shell command run as nobody in the game folder; its exit status.
  int AsNobodyInGame(const std::string& command) {
    std::string line = "cd '" + scratch.path + "/game' &&";
    for (const std::string& word : AsNobody.prefix) line += " " + word;
    line += " sh -c '" + command + "' >/dev/null 2>&1";
    return std::system(line.c_str());
  }

  // configure started in the game folder, as root or behind a run's prefix.
  testing::AssertionResult StartInGame(const RestrictedRun* run) {
    PtyOptions options = ProgramIn(Configure, scratch.path + "/game");
    if (run != nullptr) {
      program = std::make_unique<ProgramCopy>(Configure);
      const std::string why = WhyRestrictedRunUnavailable(*run, program->path, scratch.path + "/game");
      if (!why.empty()) return testing::AssertionFailure() << why;
      options.program = program->path;
      options.prefix = run->prefix;
    }
    return StartConfigure(session, options, OldValues);
  }

  // "!" after the first value, Esc, y; the way the program ended.
  std::string EditAndSave() {
    std::array<std::string, 3> values = OldValues;
    if (!AppendToFirstValue(session, values, "!") || !AskToSave(session, values)) return "no save question";
    session.Send("y");
    return DescribeEnd(session.WaitForEnd());
  }

  ScratchDirectory scratch;
  std::unique_ptr<ProgramCopy> program;
  PtySession session;
};

TEST_F(SharedDirectory, ALinkSwappedInWhileTheFormIsOpenLeadsNowhere) {
  WriteBytes("game/tarnwick.cfg", OldFile, 0644);
  ASSERT_TRUE(StartInGame(nullptr));
  // Another user replaces root's file with a link to a root-only file.
  ASSERT_EQ(AsNobodyInGame("ln -s ../private/secret.cfg .x && mv -f .x tarnwick.cfg"), 0);
  struct stat link;
  ASSERT_EQ(lstat("game/tarnwick.cfg", &link), 0);
  ASSERT_TRUE(S_ISLNK(link.st_mode) && link.st_uid == Nobody);
  const DirectorySnapshot game = SnapshotDirectory("game");
  const DirectorySnapshot hidden = SnapshotDirectory("private");

  EXPECT_EQ(EditAndSave(), "exit status 5");
  EXPECT_EQ(session.StandardOutput().rfind("Runtime error 005 at ", 0), 0u) << session.StandardOutput();
  EXPECT_EQ(SnapshotDirectory("private"), hidden) << "the file the link names is untouched";
  EXPECT_EQ(SnapshotDirectory("game"), game) << Describe(SnapshotDirectory("game"));
}

TEST_F(SharedDirectory, APlantedDanglingLinkCreatesNothing) {
  ASSERT_EQ(AsNobodyInGame("ln -s ../private/made.cfg tarnwick.cfg"), 0);
  const DirectorySnapshot game = SnapshotDirectory("game");
  const DirectorySnapshot hidden = SnapshotDirectory("private");
  ASSERT_TRUE(session.Start(ProgramIn(Configure, scratch.path + "/game"))) << session.Error();
  EXPECT_EQ(EndingDiffers(session, 5), "") << "stopped before asking anything";
  EXPECT_EQ(session.TerminalOutput().find("Configuration"), std::string::npos) << "no form drawn";
  EXPECT_EQ(SnapshotDirectory("private"), hidden) << Describe(SnapshotDirectory("private"));
  EXPECT_EQ(SnapshotDirectory("game"), game) << Describe(SnapshotDirectory("game"));
}

// Links that are followed: the user's own, and those of the directory's owner.
struct TrustedLink {
  const char* name;
  uid_t folderOwner;       // of the folder the link is in
  mode_t folderMode;
  uid_t linkOwner;
  const RestrictedRun* run;  // nullptr: root runs configure
};

void PrintTo(const TrustedLink& c, std::ostream* out) { *out << c.name; }

class SharedDirectoryLinks : public SharedDirectory, public testing::WithParamInterface<TrustedLink> {};

TEST_P(SharedDirectoryLinks, AreFollowedAndTheLinkKept) {
  const TrustedLink& c = GetParam();
  ASSERT_EQ(rmdir("game"), 0);
  MakeFolder("game", c.folderOwner, c.folderMode);
  // The file the link leads to, in a folder of the link's owner.
  MakeFolder("target", c.linkOwner, 0755);
  WriteBytes("target/real.cfg", OldFile, 0644);
  ASSERT_EQ(chown("target/real.cfg", c.linkOwner, c.linkOwner), 0);
  ASSERT_EQ(symlink("../target/real.cfg", "game/tarnwick.cfg"), 0);
  ASSERT_EQ(lchown("game/tarnwick.cfg", c.linkOwner, c.linkOwner), 0);
  const DirectorySnapshot game = SnapshotDirectory("game");

  ASSERT_TRUE(StartInGame(c.run));
  EXPECT_EQ(EditAndSave(), "exit status 0");
  EXPECT_EQ(SnapshotDirectory("game"), game) << "the link itself is kept";
  const DirectorySnapshot target = SnapshotDirectory("target");
  EXPECT_EQ(target, (DirectorySnapshot{{"real.cfg", {'f', 0644, SavedFile}}})) << Describe(target);
}

const TrustedLink TrustedLinks[] = {
    {"RootsOwnLink", 0, 0777, 0, nullptr},
    {"TheSysopsLinkInTheSysopsFolderRunByRoot", Nobody, 0755, Nobody, nullptr},
    {"TheSysopsOwnLinkRunByTheSysop", 0, 0777, Nobody, &AsNobody},
};
INSTANTIATE_TEST_SUITE_P(Configure, SharedDirectoryLinks, testing::ValuesIn(TrustedLinks),
                         [](const testing::TestParamInfo<TrustedLink>& c) { return std::string(c.param.name); });

// Saved by a user who may write the file but not give a new file its owner, or not make a
// new file at all: written in place, owner, group and mode kept, nothing left beside it.
struct KeptFile {
  const char* name;
  mode_t folderMode;  // of the game folder, root's
  uid_t owner;
  gid_t group;
  mode_t mode;
  const RestrictedRun* run;
};

void PrintTo(const KeptFile& c, std::ostream* out) { *out << c.name; }

class SharedDirectorySaves : public SharedDirectory, public testing::WithParamInterface<KeptFile> {};

TEST_P(SharedDirectorySaves, KeepOwnerGroupAndMode) {
  const KeptFile& c = GetParam();
  ASSERT_EQ(chmod("game", c.folderMode), 0);
  WriteBytes("game/tarnwick.cfg", OldFile, c.mode);
  ASSERT_EQ(chown("game/tarnwick.cfg", c.owner, c.group), 0);
  ASSERT_EQ(chmod("game/tarnwick.cfg", c.mode), 0);
  struct stat before;
  ASSERT_EQ(stat("game/tarnwick.cfg", &before), 0);

  ASSERT_TRUE(StartInGame(c.run));
  EXPECT_EQ(RestrictionDiffers(*c.run, session.Pid()), "");
  EXPECT_EQ(EditAndSave(), "exit status 0");
  struct stat after;
  ASSERT_EQ(stat("game/tarnwick.cfg", &after), 0);
  EXPECT_EQ(after.st_uid, c.owner);
  EXPECT_EQ(after.st_gid, c.group);
  EXPECT_EQ(after.st_mode & 07777, c.mode);
  EXPECT_EQ(after.st_ino, before.st_ino) << "written in place";
  EXPECT_EQ(SnapshotDirectory("game"), (DirectorySnapshot{{"tarnwick.cfg", {'f', c.mode, SavedFile}}}))
      << Describe(SnapshotDirectory("game"));
}

const KeptFile KeptFiles[] = {
    {"AMemberOfTheFilesGroup", 0777, 0, DaemonGroup, 0660, &AsDaemonMember},
    {"AWritableFileInAFolderTheUserMayNotWrite", 0755, Nobody, Nobody, 0644, &AsNobody},
};
INSTANTIATE_TEST_SUITE_P(Configure, SharedDirectorySaves, testing::ValuesIn(KeptFiles),
                         [](const testing::TestParamInfo<KeptFile>& c) { return std::string(c.param.name); });

}  // namespace
