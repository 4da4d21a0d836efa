// FileExists against a real directory holding every kind of entry.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "file_exists.h"
#include "files/file_step_failures.h"
#include "open_descriptors.h"
#include "scratch_directory.h"

namespace {

// Fills a scratch directory anew for each test with entries that differ in kind, case, length and
// visibility. The scratch member is constructed before SetUp runs, so the relative names used
// there and in the tests land inside it. Step failures are cleared on both sides of a test, so one
// that was armed but never met cannot spoil the next.
class FileExistsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearFileStepFailures();
    WriteBytes("plain.dat", "x");
    WriteBytes("UPPER.DAT", "x");
    WriteBytes("readonly.dat", "x", 0444);
    WriteBytes(".hidden", "x");
    // Exactly as long as the part of a name that FileExists looks at; the next file is one
    // character longer, so its full name can never be asked for.
    WriteBytes(std::string(79, 'a'), "x");
    WriteBytes(std::string(80, 'b'), "x");
    ASSERT_EQ(symlink("plain.dat", "link.dat"), 0);
    // Its target is never created, so following the link finds nothing.
    ASSERT_EQ(symlink("nowhere.dat", "dangling.dat"), 0);
    ASSERT_EQ(symlink("/dev/null", "device.dat"), 0);
    // The link may be made before "folder" exists, as symlink does not look at its target.
    ASSERT_EQ(symlink("folder", "linkdir.dat"), 0);
    ASSERT_EQ(mkdir("folder", 0755), 0);
    ASSERT_EQ(mkdir("sub", 0755), 0);
    WriteBytes("sub/inner.txt", "x");
    ASSERT_EQ(mkfifo("pipe.dat", 0644), 0);
    const int unixSocket = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, "socket.dat");
    // bind is what creates the directory entry, and closing the socket does not remove it, so
    // socket.dat stays for the tests.
    ASSERT_EQ(bind(unixSocket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(unixSocket);
    // A real device node where we may make one; the link to /dev/null covers the rest.
    haveDeviceNode = mknod("node.dat", S_IFCHR | 0666, makedev(1, 3)) == 0;
  }
  void TearDown() override { ClearFileStepFailures(); }

  ScratchDirectory scratch;
  bool haveDeviceNode = false;
};

// A link counts as what it leads to: link.dat is present, while linkdir.dat and device.dat are
// not. The overload used here drops the reason, so names under a missing directory are plain false
// as well.
TEST_F(FileExistsTest, OnlyOrdinaryFilesArePresent) {
  const struct {
    std::string name;
    bool present;
  } cases[] = {
      {"plain.dat", true},
      {"PLAIN.DAT", true},
      {"Plain.Dat", true},
      {"upper.dat", true},
      {"readonly.dat", true},
      {"link.dat", true},
      {"LINK.DAT", true},
      {"folder", false},
      {"FOLDER", false},
      {"linkdir.dat", false},
      {"pipe.dat", false},
      {"socket.dat", false},
      {"device.dat", false},
      {"dangling.dat", false},
      {".hidden", false},
      {"missing.dat", false},
      {"plain.da", false},
      {"plain.datx", false},
      {"", false},
      {".", false},
      {"..", false},
      {"sub/inner.txt", true},
      {"sub/INNER.TXT", true},
      {"./plain.dat", true},
      {"sub/", false},
      {"nodir/plain.dat", false},
      {"plain.dat/x", false},
      {scratch.path + "/plain.dat", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FileExists(ShortString(c.name)), c.present) << '"' << c.name << '"';
  }
  // Making a device node usually needs privileges, so without one this check is skipped, not
  // failed.
  if (haveDeviceNode) {
    EXPECT_FALSE(FileExists("node.dat"));
  }
}

TEST_F(FileExistsTest, WildcardsInTheLastComponent) {
  const struct {
    const char* name;
    bool present;
  } cases[] = {
      {"*", true},
      {"*.dat", true},
      {"*.DAT", true},
      {"p?ain.dat", true},
      {"pla*n.d?t", true},
      {"*a*a*a*", true},
      {"plain.dat*", true},
      {"*.xyz", false},
      {"plain.dat?", false},
      {"?", false},
      {"fol*", false},          // only a directory matches
      {"pipe*", false},         // only a FIFO
      {"*idden", false},        // only a hidden file
      {"dangling*", false},
      {"sub/*.txt", true},
      {"sub/?NNER.*", true},
      {"s*b/inner.txt", false},  // the directory part is a name, not a pattern
      {"nodir/*", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FileExists(c.name), c.present) << '"' << c.name << '"';
  }
}

// The cut comes before the matching. 78 b's and a * make 79 characters, so the * survives and
// matches the file of 80 b's. With 79 b's the * is the 80th character and is lost, leaving a plain
// name that no file has.
TEST_F(FileExistsTest, OnlyTheFirst79CharactersCount) {
  EXPECT_TRUE(FileExists(ShortString(std::string(79, 'a') + "ignored")));
  EXPECT_TRUE(FileExists(ShortString(std::string(79, 'A') + std::string(150, 'z'))));
  EXPECT_FALSE(FileExists(ShortString(std::string(80, 'b')))) << "cut to 79, the 80-character name is missed";
  EXPECT_TRUE(FileExists(ShortString(std::string(78, 'b') + "*")));
  EXPECT_FALSE(FileExists(ShortString(std::string(79, 'b') + "*"))) << "the * is cut off";
}

TEST_F(FileExistsTest, LeavesNothingOpen) {
  // Counted after SetUp, so whatever the fixture itself holds open is in both numbers.
  const int before = OpenDescriptors();
  // The four names take different ways out: found, matched by pattern, not found, and a directory
  // that cannot be opened. Repeating them makes even a rare leak show in the count.
  for (int i = 0; i < 50; ++i) {
    FileExists("plain.dat");
    FileExists("*");
    FileExists("missing");
    FileExists("nodir/x");
  }
  EXPECT_EQ(OpenDescriptors(), before);
}

// A search that fails is no answer: false, with the failure for the caller to report.
TEST_F(FileExistsTest, AFailingSearchIsReported) {
  for (const auto& [errnoValue, number] : {std::pair{EIO, 161}, std::pair{EMFILE, 4}}) {
    // The armed failure is spent by one search: the look after the loop succeeds without any
    // clearing.
    FailFileStep(FileStep::Search, errnoValue);
    FileResult result;
    EXPECT_FALSE(FileExists("plain.dat", result)) << errnoValue;
    EXPECT_EQ(result.number, number) << errnoValue;
  }
  FileResult result;
  EXPECT_TRUE(FileExists("plain.dat", result));
  EXPECT_EQ(result.number, 0);
}

// A directory that may not be listed (here: its listing refused once) is searched by the
// name as spelled.
TEST_F(FileExistsTest, AnUnlistedDirectoryIsSearchedByName) {
  // Unlike EIO and EMFILE above, this refusal must not come back as a failure. The name is spelled
  // exactly as on disk, since without a listing there is nothing to match other spellings against.
  FailFileStep(FileStep::Search, EACCES);
  EXPECT_TRUE(FileExists("plain.dat"));
}

}  // namespace
