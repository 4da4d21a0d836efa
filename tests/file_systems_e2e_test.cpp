// configure and upgrade on the file systems a sysop may keep a DOS game's directory on,
// mounted for real: FAT through FUSE (fusefat), FAT through the kernel, ext4 with the
// game's directory under chattr +a, and bindfs with a chmod that is refused or ignored.
// Each must save without failing and without losing anything; what differs is which way
// the save takes.  A mount this machine cannot make is a SKIP with the reason.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "command_output.h"
#include "emulator.h"
#include "privileged_setups.h"
#include "scratch_directory.h"

namespace {

const std::string Configure = CONFIGURE_BINARY;
const std::string Upgrade = UPGRADE_BINARY;
const std::string GameFile = "Game Sysop\r\nGame BBS\r\nC:\\GAME\\DORINFO1.DEF\r\n";
const std::string Defaults = "System Operator\r\nFerrandel\r\nC:\\Ra\\Dorinfo1.Def\r\n";

bool Have(const std::string& program) { return std::system(("command -v " + program + " >/dev/null").c_str()) == 0; }

bool Quietly(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// One kind of mount: made on "mnt" in the current directory, the game's directory in it.
struct FileSystemCase {
  const char* name;
  const char* needs;  // the programs it takes, for the reason of a SKIP
  std::string (*mount)();  // "" when mounted, else why not
  const char* game;        // the game's directory below mnt
  bool inPlace;            // the save of an existing file writes over it
  bool keepsModes;         // the file system holds the permission bits it is given
  bool erasesRefused;      // the directory lets no name go: upgrade's erase gives 5
};
void PrintTo(const FileSystemCase& c, std::ostream* out) { *out << c.name; }

std::string Unmount() {
  Quietly("fusermount -u mnt");
  Quietly("umount mnt");
  return "";
}

std::string MountFat(const char* how) {
  if (!Quietly("mkfs.vfat -C fat.img 8192")) return "mkfs.vfat cannot make an image here";
  if (mkdir("mnt", 0755) != 0) return "no mount point";
  if (std::string(how) == "fuse") {
    if (!Quietly("fusefat -s -o rw+ fat.img mnt")) return "fusefat cannot mount here (no /dev/fuse?)";
  } else if (!Quietly("mount -o loop,umask=022 fat.img mnt")) {
    return "the kernel cannot mount a FAT loop image here";
  }
  return mkdir("mnt/game", 0755) == 0 ? "" : "the image takes no directory";
}

// What bindfs shows: the game's file in its mode, put there past bindfs, which would
// refuse or ignore the chmod.
bool BindfsSource() {
  if (mkdir("real", 0755) != 0 || mkdir("real/game", 0755) != 0 || mkdir("mnt", 0755) != 0) return false;
  WriteBytes("real/game/tarnwick.cfg", GameFile, 0640);
  return chmod("real/game/tarnwick.cfg", 0640) == 0;
}

const FileSystemCase FileSystems[] = {
    // fusefat: no fchmod (ENOSYS) where the mode differs, no hard links, no RENAME_NOREPLACE.
    {"FatThroughFuse", "mkfs.vfat fusefat fusermount", [] { return MountFat("fuse"); }, "game", false, false, false},
    {"FatThroughTheKernel", "mkfs.vfat", [] { return MountFat("kernel"); }, "game", false, false, false},
    // The game's directory lets no name go: every save writes in place.
    {"Ext4WithTheDirectoryAppendOnly", "mkfs.ext4 chattr",
     [] {
       if (!Quietly("mkfs.ext4 -q -F ext4.img 4M")) return std::string("mkfs.ext4 cannot make an image here");
       if (mkdir("mnt", 0755) != 0) return std::string("no mount point");
       if (!Quietly("mount -o loop ext4.img mnt")) return std::string("the kernel cannot mount an ext4 loop image here");
       if (mkdir("mnt/game", 0755) != 0) return std::string("the image takes no directory");
       WriteBytes("mnt/game/tarnwick.cfg", GameFile, 0640);
       if (!Quietly("chattr +a mnt/game")) return std::string("chattr +a is refused here");
       return std::string();
     },
     "game", true, true, true},
    {"BindfsChmodRefused", "bindfs",
     [] {
       if (!BindfsSource()) return std::string("no directories");
       return Quietly("bindfs --chmod-deny real mnt") ? std::string() : std::string("bindfs cannot mount here");
     },
     "game", true, true, false},
    {"BindfsChmodIgnored", "bindfs",
     [] {
       if (!BindfsSource()) return std::string("no directories");
       return Quietly("bindfs --chmod-ignore real mnt") ? std::string() : std::string("bindfs cannot mount here");
     },
     "game", true, true, false},
};

class OnFileSystem : public testing::TestWithParam<FileSystemCase> {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "mounting needs root";
    if (const std::string why = WhyMountsUnavailable(); !why.empty()) GTEST_SKIP() << why;
    std::string missing;
    for (const std::string& program : Words(GetParam().needs))
      if (!Have(program)) missing += " " + program;
    if (!missing.empty()) GTEST_SKIP() << "not installed:" << missing << " (scripts/install-test-deps)";
    const std::string why = GetParam().mount();
    mounted = PathExists("mnt");
    if (!why.empty()) GTEST_SKIP() << why;
    game = "mnt/" + std::string(GetParam().game);
  }
  void TearDown() override {
    if (mounted) {
      Quietly("chattr -a mnt/game");
      Unmount();
    }
  }
  static std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    for (size_t at = 0; at < text.size();) {
      const size_t end = text.find(' ', at);
      words.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
      at = end == std::string::npos ? text.size() : end + 1;
    }
    return words;
  }
  ShellRun Configure(const std::string& arguments) {
    return RunShell(ShellCommandFor(::Configure) + " -C " + game + " " + arguments, ".");
  }
  ScratchDirectory scratch;
  bool mounted = false;
  std::string game;
};

ino_t InodeOf(const std::string& path) {
  struct stat status {};
  stat(path.c_str(), &status);
  return status.st_ino;
}

mode_t ModeOf(const std::string& path) {
  struct stat status {};
  stat(path.c_str(), &status);
  return status.st_mode & 07777;
}

// Every operation: the defaults where no file is, --set over them and over a file that
// was there, --get, and upgrade's erase; nothing hidden left behind.
TEST_P(OnFileSystem, EveryOperationWorks) {
  const FileSystemCase& c = GetParam();
  const std::string file = game + "/tarnwick.cfg";
  if (!PathExists(file)) {
    // --set on a missing file: the defaults first, then the value.
    ShellRun run = Configure("--set sysop=First");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadBytes(file), "First\r\nFerrandel\r\nC:\\Ra\\Dorinfo1.Def\r\n");
    WriteBytes(file, GameFile, 0640);
    chmod(file.c_str(), 0640);
  }
  const mode_t mode = ModeOf(file);
  const ino_t inode = InodeOf(file);
  ShellRun run = Configure("--set bbs=New");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadBytes(file), "Game Sysop\r\nNew\r\nC:\\GAME\\DORINFO1.DEF\r\n");
  EXPECT_EQ(ModeOf(file), mode) << "the mode is kept";
  if (c.keepsModes) {
    EXPECT_EQ(mode, 0640u);
  }
  if (c.inPlace) {
    EXPECT_EQ(InodeOf(file), inode) << "written in place";
  }
  run = Configure("--get bbs");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "New\n");
  const DirectorySnapshot after = SnapshotDirectory(game);
  EXPECT_EQ(after.size(), 1u) << "nothing hidden left beside it: " << Describe(after);
}

// upgrade's erase; a directory that lets no name go refuses it, and the file stays.
TEST_P(OnFileSystem, UpgradeErases) {
  const bool refused = GetParam().erasesRefused;
  if (refused) Quietly("chattr -a " + game);
  WriteBytes(game + "/BASEBALL.DAT", "old game data");
  if (refused) Quietly("chattr +a " + game);
  const ShellRun run = RunShell(ShellCommandFor(Upgrade) + " -C " + game + " -y", ".");
  EXPECT_EQ(run.status, refused ? 5 : 0) << run.err;
  EXPECT_EQ(PathExists(game + "/BASEBALL.DAT"), refused);
}

INSTANTIATE_TEST_SUITE_P(Mounted, OnFileSystem, testing::ValuesIn(FileSystems),
                         [](const testing::TestParamInfo<FileSystemCase>& c) { return std::string(c.param.name); });

}  // namespace
