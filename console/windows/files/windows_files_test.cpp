// The file rules through the Windows calls: the usual save with ReplaceFileW, the defaults
// only where nothing is, hard-linked files saved in place with the way back, the update lock,
// read-only files and directories refused, leftovers of killed saves, the presence test and
// the error numbers.
#include <gtest/gtest.h>
#include <windows.h>
// <windows.h> names its own call CreateFile; the file layer's routine is the one tested.
#undef CreateFile

#include <io.h>

#include <cstdio>
#include <string>

#include "file_exists.h"
#include "files/file_errors.h"
#include "files/file_step_failures.h"
#include "files/file_system.h"
#include "files/unfinished_saves.h"

namespace {

// A fresh folder of the test's own, the current one while the test runs.
class WindowsFilesTest : public ::testing::Test {
 protected:
  // The current directory is noted before it changes, so that TearDown can go back to it. From
  // then on the bare names in the tests, such as "tarnwick.cfg", mean files in this folder.
  // Failures armed by an earlier test are cleared, so each test starts with every step working.
  void SetUp() override {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    // wine's process numbers come again soon: the time makes the name a fresh one.
    folder = std::string(temp) + "varnholt-test-" + std::to_string(GetCurrentProcessId()) + "-" +
             std::to_string(GetTickCount64()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr)) << GetLastError();
    GetCurrentDirectoryA(MAX_PATH, previous);
    ASSERT_TRUE(SetCurrentDirectoryA(folder.c_str()));
    ClearFileStepFailures();
  }
  // The process leaves the folder first, since Windows does not remove a directory that is some
  // process's current one.
  void TearDown() override {
    ClearFileStepFailures();
    SetCurrentDirectoryA(previous);
    WIN32_FIND_DATAA entry;
    const HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        const std::string path = folder + "\\" + entry.cFileName;
        // DeleteFileA refuses a read-only file, and one test leaves its file read-only, so the
        // attributes are reset before the removal.
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        // RemoveDirectoryA takes empty directories only: a test that puts a file into a subfolder
        // has to delete that file itself.
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveDirectoryA(path.c_str());
        else DeleteFileA(path.c_str());
      } while (FindNextFileA(search, &entry));
      FindClose(search);
    }
    RemoveDirectoryA(folder.c_str());
  }
  std::string folder;
  char previous[MAX_PATH];
};

// Binary mode keeps "\r\n" as two bytes, where text mode would write three. An existing file is
// emptied and rewritten, not replaced, so its hard links stay joined. A failed ASSERT here returns
// from this helper only; the test calling it goes on.
void Write(const char* name, const std::string& bytes) {
  FILE* file = std::fopen(name, "wb");
  ASSERT_NE(file, nullptr) << name;
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

std::string Read(const char* name) {
  FILE* file = std::fopen(name, "rb");
  if (file == nullptr) return "<none>";
  std::string bytes;
  char buffer[512];
  for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, got);
  std::fclose(file);
  return bytes;
}

// A whole save as the program does it, giving the first error met. The result of CloseFile counts
// as much as the others: a new file takes its final name only there, so a failed rename shows up
// in that call.
int Save(const char* name, const std::string& bytes) {
  FileHandle file;
  if (const int error = CreateFile(file, name)) return error;
  if (const int error = WriteFile(file, reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size())))
    return error;
  return CloseFile(file);
}

int EntriesIn(const std::string& folder) {
  WIN32_FIND_DATAA entry;
  const HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &entry);
  int count = 0;
  // Counts what the folder holds except "." and "..". A hidden new file such as
  // ".tarnwick.cfg.abcdefgh" has a 't' after its dot and is counted, so a count of 1 after a save
  // proves that no such file was left.
  do count += entry.cFileName[0] != '.' || (entry.cFileName[1] != 0 && entry.cFileName[1] != '.');
  while (FindNextFileA(search, &entry));
  FindClose(search);
  return count;
}

BY_HANDLE_FILE_INFORMATION FactsOf(const char* name) {
  BY_HANDLE_FILE_INFORMATION facts{};
  // Access 0 asks for the file's facts only, and all three share flags are given, so the open does
  // not disturb others using the file. If it fails, the facts stay all zero.
  const HANDLE file = CreateFileA(name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
  GetFileInformationByHandle(file, &facts);
  CloseHandle(file);
  return facts;
}

TEST_F(WindowsFilesTest, UsualSaveReplacesTheFileAndLeavesNothingBeside) {
  Write("TARNWICK.CFG", "old\r\n");
  // The file index identifies the file itself, not its name or content. A changed index after the
  // save shows that another file now bears the name; an unchanged one means the same file was
  // rewritten.
  const DWORD oldIndex = FactsOf("TARNWICK.CFG").nFileIndexLow;
  ASSERT_EQ(Save("tarnwick.cfg", "new\r\n"), 0);
  EXPECT_EQ(Read("TARNWICK.CFG"), "new\r\n");
  EXPECT_NE(FactsOf("TARNWICK.CFG").nFileIndexLow, oldIndex) << "a new file took the old one's place";
  EXPECT_EQ(EntriesIn(folder), 1);
  EXPECT_FALSE(GetFileAttributesA("TARNWICK.CFG") & FILE_ATTRIBUTE_HIDDEN) << "the old file's attributes";
  // The name keeps its spelling: the file replaced is the one there.
  WIN32_FIND_DATAA entry;
  FindClose(FindFirstFileA("tarnwick.cfg", &entry));
  EXPECT_STREQ(entry.cFileName, "TARNWICK.CFG");
}

TEST_F(WindowsFilesTest, FailedSaveLeavesTheOldFileAndNoNewOne) {
  Write("tarnwick.cfg", "old\r\n");
  // The new file is fully written by then and only the step that puts it in place fails.
  // ERROR_DISK_FULL comes out as 101, as the table in the last test has it, and the count of 1
  // shows that the new file was removed again.
  FailFileStep(FileStep::Rename, ERROR_DISK_FULL);
  EXPECT_EQ(Save("tarnwick.cfg", "new\r\n"), 101);
  EXPECT_EQ(Read("tarnwick.cfg"), "old\r\n");
  EXPECT_EQ(EntriesIn(folder), 1);
}

TEST_F(WindowsFilesTest, DefaultsGoInOnlyWhereNothingIs) {
  FileHandle file;
  // Starts as true so that the check below proves the call itself set it to false.
  bool alreadyThere = true;
  ASSERT_EQ(CreateFileWhereNone(file, "tarnwick.cfg", alreadyThere), 0);
  EXPECT_FALSE(alreadyThere);
  ASSERT_EQ(WriteFile(file, reinterpret_cast<const uint8_t*>("defaults\r\n"), 10), 0);
  Write("tarnwick.cfg", "another run's\r\n");  // appears while the new file is written
  // Finding the name taken at the close is no error: the defaults are dropped, the other run's
  // file stays and the result is still 0.
  EXPECT_EQ(CloseFile(file), 0);
  EXPECT_EQ(Read("tarnwick.cfg"), "another run's\r\n");
  EXPECT_EQ(EntriesIn(folder), 1);
  // A file there already: nothing is started.
  ASSERT_EQ(CreateFileWhereNone(file, "TARNWICK.CFG", alreadyThere), 0);
  EXPECT_TRUE(alreadyThere);
  EXPECT_EQ(EntriesIn(folder), 1);
  // Where nothing came meanwhile they are put in, shown as an ordinary file.
  DeleteFileA("tarnwick.cfg");
  ASSERT_EQ(CreateFileWhereNone(file, "tarnwick.cfg", alreadyThere), 0);
  ASSERT_EQ(WriteFile(file, reinterpret_cast<const uint8_t*>("defaults\r\n"), 10), 0);
  ASSERT_EQ(CloseFile(file), 0);
  EXPECT_EQ(Read("tarnwick.cfg"), "defaults\r\n");
  EXPECT_FALSE(GetFileAttributesA("tarnwick.cfg") & FILE_ATTRIBUTE_HIDDEN);
}

TEST_F(WindowsFilesTest, ConfirmedSaveReplacesAFileThatCameMeanwhile) {
  FileHandle file;
  ASSERT_EQ(CreateFile(file, "tarnwick.cfg"), 0);
  ASSERT_EQ(WriteFile(file, reinterpret_cast<const uint8_t*>("saved\r\n"), 7), 0);
  // The name was free when CreateFile looked. Unlike the defaults in the test before, a save
  // started with CreateFile wins over a file that turns up before the close.
  Write("tarnwick.cfg", "another run's\r\n");
  EXPECT_EQ(CloseFile(file), 0);
  EXPECT_EQ(Read("tarnwick.cfg"), "saved\r\n");
  EXPECT_EQ(EntriesIn(folder), 1);
  EXPECT_FALSE(GetFileAttributesA("tarnwick.cfg") & FILE_ATTRIBUTE_HIDDEN);
}

// Putting a new file in place would part the two names: "other.cfg" would keep the old bytes. So
// the save has to write into the existing file, which the unchanged index proves.
TEST_F(WindowsFilesTest, HardLinkedFileIsSavedInPlaceForEveryName) {
  Write("tarnwick.cfg", "old old old\r\n");
  ASSERT_TRUE(CreateHardLinkA("other.cfg", "tarnwick.cfg", nullptr)) << GetLastError();
  const DWORD index = FactsOf("tarnwick.cfg").nFileIndexLow;
  // Both directions are tried: from 13 bytes the file grows to 22, then shrinks to 7, where bytes
  // of the longer content would remain if the file were not cut.
  for (const char* content : {"a longer new content\r\n", "short\r\n"}) {
    ASSERT_EQ(Save("tarnwick.cfg", content), 0);
    EXPECT_EQ(Read("tarnwick.cfg"), content);
    EXPECT_EQ(Read("other.cfg"), content);
    EXPECT_EQ(FactsOf("tarnwick.cfg").nFileIndexLow, index);
  }
}

TEST_F(WindowsFilesTest, SaveInPlaceThatFailsPutsTheOldBytesBack) {
  const std::string old = "the old content, byte for byte\r\n";
  // The old content is 32 bytes. The long one is 43, so 11 bytes go past the old end before the
  // first 32 are overwritten; the short one is 7, so an overwrite is followed by a cut. The number
  // in after is how many steps of that kind succeed before one fails: 0 stops the first write, 1
  // the second.
  const struct {
    const char* why;
    FileStep step;
    int after;
    const char* content;
  } cases[] = {
      {"the part past the old end", FileStep::Write, 0, "a new content longer than the old one was\r\n"},
      {"the overwrite after the part past the end", FileStep::Write, 1, "a new content longer than the old one was\r\n"},
      {"the overwrite of a shorter content", FileStep::Write, 0, "short\r\n"},
      {"the cut", FileStep::Truncate, 0, "short\r\n"},
  };
  for (const auto& c : cases) {
    Write("tarnwick.cfg", old);
    // CreateHardLinkA fails when the new name exists, so the link of the round before goes first.
    DeleteFileA("other.cfg");
    ASSERT_TRUE(CreateHardLinkA("other.cfg", "tarnwick.cfg", nullptr));
    // Armed only once the files are ready, so that the failure meets the save and nothing before
    // it.
    FailFileStep(c.step, ERROR_DISK_FULL, c.after);
    EXPECT_EQ(Save("tarnwick.cfg", c.content), 101) << c.why;
    EXPECT_EQ(Read("tarnwick.cfg"), old) << c.why;
    ClearFileStepFailures();
  }
}

TEST_F(WindowsFilesTest, UpdateLockIsOnePerFileWithABoundedWait) {
  Write("tarnwick.cfg", "x\r\n");
  UpdateLock first;
  ASSERT_EQ(LockUpdate(first, "tarnwick.cfg"), 0);
  // A second lock in the same process is enough for this test, since locks taken through two
  // handles exclude each other even within one process. The other spelling must lead to the same
  // lock.
  UpdateLock second;
  const ULONGLONG start = GetTickCount64();
  const FileResult refused = LockUpdate(second, "TARNWICK.CFG");
  EXPECT_EQ(refused.number, 5);
  EXPECT_STREQ(FileErrorWords(refused), "another run is saving the file");
  EXPECT_GE(GetTickCount64() - start, 1500u) << "it waited for the holder first";
  // The lock never stands in the way of the holder's own reads and saves.
  EXPECT_EQ(Save("tarnwick.cfg", "y\r\n"), 0);
  EXPECT_EQ(Read("tarnwick.cfg"), "y\r\n");
  // Closing the descriptor gives up the lock and the open file.
  _close(first.descriptor);  // held to the end of a program's run; here the folder goes
}

TEST_F(WindowsFilesTest, ReadOnlyFilesAndDirectoriesAreRefused) {
  Write("tarnwick.cfg", "x\r\n");
  // The attribute must stop both a save and an erase, with the content untouched, while reading
  // stays allowed.
  SetFileAttributesA("tarnwick.cfg", FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(Save("tarnwick.cfg", "y\r\n"), 5);
  EXPECT_EQ(EraseFile("tarnwick.cfg"), 5);
  EXPECT_EQ(Read("tarnwick.cfg"), "x\r\n");
  FileHandle reader;
  EXPECT_EQ(OpenFileForReading(reader, "tarnwick.cfg"), 0) << "it can still be read";
  CloseFile(reader);
  ASSERT_TRUE(CreateDirectoryA("baseball.dat", nullptr));
  // The number 5 is the same as for a read-only file; only the words tell the user that the name
  // is a directory.
  const FileResult opened = OpenFileForReading(reader, "baseball.dat");
  EXPECT_EQ(opened.number, 5);
  EXPECT_STREQ(FileErrorWords(opened), "is a directory, not an ordinary file");
  EXPECT_EQ(EraseFile("BASEBALL.DAT"), 5);
  EXPECT_EQ(Save("baseball.dat", "y"), 5);
}

// A missing file gives 2, a missing folder on the way to it gives 3.
TEST_F(WindowsFilesTest, MissingFilesAndFolders) {
  FileHandle reader;
  EXPECT_EQ(OpenFileForReading(reader, "tarnwick.cfg"), 2);
  EXPECT_EQ(OpenFileForReading(reader, "nowhere\\tarnwick.cfg"), 3);
  EXPECT_EQ(EraseFile("baseball.dat"), 2);
}

// With "tarnwick.cfg" a leftover's name has 1 + 12 + 1 + 8 = 22 characters. ".tarnwick.cfg.short"
// has 19 and is kept; the upper-case one is removed, as case does not count in the name part.
TEST_F(WindowsFilesTest, LeftoversOfKilledSavesGoUnlessAliveOrAnotherName) {
  Write("tarnwick.cfg", "x\r\n");
  Write(".tarnwick.cfg.abcdefgh", "killed");
  Write(".TARNWICK.CFG.01234567", "killed too");
  Write(".tarnwick.cfg.short", "not one of ours");
  Write(".other.cfg.abcdefgh", "another file's");
  // Opened with share mode 0, as a running save holds its new file, so that deleting it fails with
  // a sharing violation.
  const HANDLE alive = CreateFileA(".tarnwick.cfg.zzzzzzzz", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(alive, INVALID_HANDLE_VALUE);
  RemoveUnfinishedSaves("tarnwick.cfg");
  EXPECT_EQ(Read(".tarnwick.cfg.abcdefgh"), "<none>");
  EXPECT_EQ(Read(".TARNWICK.CFG.01234567"), "<none>");
  EXPECT_EQ(Read(".tarnwick.cfg.short"), "not one of ours");
  EXPECT_EQ(Read(".other.cfg.abcdefgh"), "another file's");
  CloseHandle(alive);
  EXPECT_NE(GetFileAttributesA(".tarnwick.cfg.zzzzzzzz"), INVALID_FILE_ATTRIBUTES) << "a running save's file stays";
}

TEST_F(WindowsFilesTest, PresenceIgnoresCaseAndTakesWildcards) {
  Write("BaseBall.Dat", "x");
  Write(".hidden.dat", "x");
  ASSERT_TRUE(CreateDirectoryA("folder.cfg", nullptr));
  // A name must match whole, so "baseball.da" finds nothing. Directories do not count, which
  // leaves "*.cfg" without a match, nor do names starting with a dot, so "*.dat" is true through
  // BaseBall.Dat alone. A missing folder means absent, not an error.
  const struct {
    const char* name;
    bool present;
  } cases[] = {
      {"baseball.dat", true}, {"BASEBALL.DAT", true}, {"base*.d?t", true}, {"*.dat", true},
      {"baseball.da", false}, {"*.hidden", false},    {".hidden.dat", false}, {"folder.cfg", false},
      {"*.cfg", false},       {"nowhere\\*.dat", false},
  };
  for (const auto& c : cases) EXPECT_EQ(FileExists(ShortString(c.name)), c.present) << c.name;
}

TEST_F(WindowsFilesTest, WordsNameTheFileAsItIsSpelled) {
  Write("TARNWICK.CFG", "x");
  ASSERT_TRUE(CreateDirectoryA("Door", nullptr));
  Write("Door\\BaseBall.Dat", "x");
  EXPECT_STREQ(NameAsSpelled("tarnwick.cfg").text, "TARNWICK.CFG");
  // Only the last component takes the spelling on the disk; the folder stays "door" as given,
  // though it is "Door" there.
  EXPECT_STREQ(NameAsSpelled("door\\baseball.dat").text, "door\\BaseBall.Dat");
  EXPECT_STREQ(NameAsSpelled("baseball.dat").text, "baseball.dat") << "nothing there: as given";
  DeleteFileA("Door\\BaseBall.Dat");
}

TEST_F(WindowsFilesTest, ReparsePointsOfOtherOwners) {
  // A skip is reported as such and not as a pass. The rule left untested is the one in FindTarget
  // that answers ReparsePointRefused.
  GTEST_SKIP() << "wine gives every file the user's own owner and makes no reparse points of other "
                  "owners, so the refusal of a link of another owner cannot be shown here";
}

TEST(WindowsErrorNumbersTest, GetLastErrorToThePcsNumbers) {
  const struct {
    int error, number;
  } cases[] = {
      {ERROR_FILE_NOT_FOUND, 2},  {ERROR_PATH_NOT_FOUND, 3}, {ERROR_TOO_MANY_OPEN_FILES, 4},
      {ERROR_ACCESS_DENIED, 5},   {ERROR_INVALID_HANDLE, 6}, {ERROR_SHARING_VIOLATION, 5},
      {ERROR_LOCK_VIOLATION, 5},  {ERROR_HANDLE_DISK_FULL, 101}, {ERROR_DISK_FULL, 101},
      {ERROR_WRITE_PROTECT, 150}, {ERROR_NOT_READY, 152},    {ERROR_CRC, 162},
      {ERROR_INVALID_NAME, 162},  {0, 0},
  };
  // Each row must hold for both values of the flag. A file held by another process (sharing or
  // lock violation) gives the same 5 as a denied access, and 0 stays 0.
  for (const auto& c : cases) {
    EXPECT_EQ(PlatformErrorNumber(c.error, true), c.number) << c.error;
    EXPECT_EQ(PlatformErrorNumber(c.error, false), c.number) << c.error;
  }
}

}  // namespace
