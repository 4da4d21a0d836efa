// Files past 2 GiB, which a 32-bit build reaches only with a 64-bit off_t: a sparse
// tarnwick.cfg of 3 GiB is read and saved in place (its size told by stat, its end cut by the
// save), and a baseball.dat of 3 GiB is found and deleted. Each program runs whole, with no
// terminal, on the real file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "program_screens.h"
#include "pty_session.h"
#include "scratch_directory.h"

namespace {

constexpr long long ThreeGiB = 3LL << 30;

// The size of a file and the blocks it takes, through the 64-bit calls whatever this build's
// off_t: the test sees the file as it is even where the programs would not.
bool SizeOf(const char* path, long long& size, long long& blocks) {
  struct stat64 status {};
  if (stat64(path, &status) != 0) return false;
  size = status.st_size;
  blocks = status.st_blocks;
  return true;
}

// The file holding these bytes at its start and a hole up to 3 GiB; false when the file system
// here cannot hold it without writing the whole of it.
bool MakeSparse(const char* path, const std::string& start) {
  WriteBytes(path, start);
  long long size = 0, blocks = 0;
  return truncate64(path, ThreeGiB) == 0 && SizeOf(path, size, blocks) && size == ThreeGiB && blocks < 1024;
}

struct LargeFileCase {
  const char* name;
  const char* program;
  std::vector<std::string> arguments;
  const char* file;         // made sparse, of 3 GiB
  std::string start;        // its first bytes
  const char* secondLink;   // a hard link to it, or nullptr
  std::string out;          // standard output, whole
  long long sizeAfter;      // the file's size after the run; -1: the file is gone
  std::string contentAfter; // its bytes after the run (when small)
};

void PrintTo(const LargeFileCase& c, std::ostream* out) { *out << c.name; }

const std::string Values = "Big Sysop\r\nBig BBS\r\nC:\\BIG\r\n";
const std::string Saved = "Big Sysop\r\nNew BBS\r\nC:\\BIG\r\n";

const LargeFileCase LargeFileCases[] = {
    {"ConfigurationRead", CONFIGURE_BINARY, {"--get", "sysop"}, "tarnwick.cfg", Values, nullptr,
     "Big Sysop\n", ThreeGiB, ""},
    // Two links: the save writes in place and cuts the file to the new content's length.
    {"ConfigurationSavedInPlace", CONFIGURE_BINARY, {"--set", "bbs=New BBS"}, "tarnwick.cfg", Values, "link.cfg",
     "", static_cast<long long>(Saved.size()), Saved},
    {"DataFileDeleted", UPGRADE_BINARY, {"--yes"}, "baseball.dat", "old season", nullptr, "", -1, ""},
};

class LargeFile : public testing::TestWithParam<LargeFileCase> {};

TEST_P(LargeFile, IsTakenWhole) {
  const LargeFileCase& c = GetParam();
  ScratchDirectory scratch;
  if (!MakeSparse(c.file, c.start)) GTEST_SKIP() << "the file system here holds no sparse file of 3 GiB";
  if (c.secondLink != nullptr) {
    ASSERT_EQ(link(c.file, c.secondLink), 0);
  }

  PtyOptions options = ProgramIn(c.program, scratch.path);
  options.arguments = c.arguments;
  options.controllingTerminal = false;
  PtySession session;
  ASSERT_TRUE(session.Start(options)) << session.Error();
  const ProgramEnd end = session.WaitForEnd();
  EXPECT_TRUE(end.exited && end.status == 0) << DescribeEnd(end) << "\n" << session.StandardOutput()
                                             << session.StandardError();
  EXPECT_EQ(session.StandardOutput(), c.out);

  long long size = 0, blocks = 0;
  if (c.sizeAfter < 0) {
    EXPECT_FALSE(SizeOf(c.file, size, blocks)) << c.file << " is still there";
    return;
  }
  ASSERT_TRUE(SizeOf(c.file, size, blocks));
  ASSERT_EQ(size, c.sizeAfter);  // the bytes are compared only once the file is small
  if (!c.contentAfter.empty()) {
    EXPECT_EQ(ReadBytes(c.file), c.contentAfter);
  }
  if (c.secondLink != nullptr) {
    EXPECT_EQ(ReadBytes(c.secondLink), ReadBytes(c.file));
  }
}

INSTANTIATE_TEST_SUITE_P(ThreeGiB, LargeFile, testing::ValuesIn(LargeFileCases),
                         [](const testing::TestParamInfo<LargeFileCase>& run) { return std::string(run.param.name); });

}  // namespace
