// The run-time error report: its exact text, its line in words, and the end it makes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>

#include "check_io.h"
#include "files/file_system.h"
#include "memory_console.h"
#include "program_name.h"
#include "scratch_directory.h"

namespace {

constexpr IoSite Saving = {0x0001, 0x0324, "save", "game.cfg"};
constexpr IoSite Erasing = {0x0002, 0x0138, "erase", "game.dat"};
// Letters in both halves make the expected text "BEEF:0A3F" show upper-case hexadecimal digits and
// the kept leading zero.
constexpr IoSite HighLocation = {0xBEEF, 0x0A3F, "read", "game.cfg"};
constexpr IoSite Reading = {0x0001, 0x0210, "read", "game.cfg"};

// Number and location have fixed widths: 5 must come out as 005, and offset 0x0138 as 0138. The CR
// LF is part of the text compared.
TEST(RuntimeErrorReport, ExactText) {
  const struct {
    int number;
    IoSite site;
    const char* text;
  } cases[] = {
      {101, Saving, "Runtime error 101 at 0001:0324.\r\n"},
      {5, Saving, "Runtime error 005 at 0001:0324.\r\n"},
      {2, HighLocation, "Runtime error 002 at BEEF:0A3F.\r\n"},
      {162, Erasing, "Runtime error 162 at 0002:0138.\r\n"},
  };
  for (const auto& c : cases) {
    // Wrapping one side in std::string makes this compare characters; two bare char pointers would
    // be compared as addresses.
    EXPECT_EQ(FormatRuntimeError(c.number, c.site).text, std::string(c.text));
  }
}

TEST(CheckIo, SuccessGoesOnAndShowsNothing) {
  UseMemoryConsole();
  EXPECT_NO_THROW(CheckIo(FileResult{}, Saving)) << "a success ended the program";
  EXPECT_EQ(Memory.flushes, 0) << "a success drew something";
}

TEST(CheckIo, FailureEndsWithTheNumberAsStatus) {
  // Each round starts from a fresh memory console, so a report left by the previous number cannot
  // satisfy the comparison.
  for (int number : {2, 3, 5, 101, 150, 162}) {
    UseMemoryConsole();
    const ProgramEnded ended = EndOf([&] { CheckIo(FileResult{number}, Erasing); });
    EXPECT_EQ(ended.status, number) << "went on after error " << number;
    EXPECT_EQ(ended.report, FormatRuntimeError(number, Erasing).text);
  }
}

// The line in words: what was being done, to which file, and what the failing routine
// met, under the name the program was run as.
TEST(CheckIo, TheLineInWordsSaysWhatFailed) {
  // The routines below use relative names, so the scratch directory has to last until every case
  // has run.
  ScratchDirectory scratch;
  // A directory under a name that CreateFile is to use makes that call fail with error 5 without
  // depending on file permissions.
  ASSERT_EQ(mkdir("folder.cfg", 0755), 0);
  // Given with a path, while the expected lines begin with "varnholt-configure": only the part
  // after the last slash may appear.
  SetProgramName("/usr/bin/varnholt-configure", "configure");
  const struct {
    const char* failing;  // the routine whose result is checked
    IoSite site;
    std::function<FileResult()> routine;
    const char* line;
  } cases[] = {
      {"a missing file read", Reading, [] { FileHandle f; return OpenFileForReading(f, "missing.cfg"); },
       "varnholt-configure: cannot read game.cfg: no such file or directory (error 2)\n"},
      {"a directory in the file's place", Saving, [] { FileHandle f; return CreateFile(f, "folder.cfg"); },
       "varnholt-configure: cannot save game.cfg: is a directory, not an ordinary file (error 5)\n"},
      {"a missing directory", Erasing, [] { return EraseFile("nowhere/game.dat"); },
       "varnholt-configure: cannot erase game.dat: not a directory (error 3)\n"},
      // The words are those of the failure checked, whatever failed since.
      {"a failure checked after another", Saving,
       [] {
         FileHandle f;
         // Kept before EraseFile fails in its own way. If CheckIo took its words from the latest
         // failure, the line would speak of a missing file, not of a directory.
         const FileResult directory = CreateFile(f, "folder.cfg");
         EraseFile("missing.dat");
         return directory;
       },
       "varnholt-configure: cannot save game.cfg: is a directory, not an ordinary file (error 5)\n"},
      // A number no routine gave: what it most often means.
      {"no routine", Saving, [] { return FileResult{101}; },
       "varnholt-configure: cannot save game.cfg: no space left on device (error 101)\n"},
      {"no routine, no meaning of its own", Saving, [] { return FileResult{162}; },
       "varnholt-configure: cannot save game.cfg: general failure (error 162)\n"},
  };
  for (const auto& c : cases) {
    UseMemoryConsole();
    // The routine runs outside EndOf because its result is needed twice: CheckIo ends on it, and
    // the expected report is made from its number. The file named in the line comes from the site,
    // which is why "missing.cfg" is reported as game.cfg.
    const FileResult result = c.routine();
    const ProgramEnded ended = EndOf([&] { CheckIo(result, c.site); });
    EXPECT_EQ(ended.inWords, c.line) << c.failing;
    EXPECT_EQ(ended.report, FormatRuntimeError(result, c.site).text) << c.failing;
  }
  // Takes the name away again, for the check below and so that it does not stay set for tests that
  // run later.
  SetProgramName(nullptr, "");
  // rfind with position 0 can match only at the very start, so the result 0 means the line begins
  // with "cannot", with neither a name nor a stray ": " before it.
  EXPECT_EQ(std::string(FormatReportInWords(FileResult{5}, Erasing).text).rfind("cannot erase game.dat: ", 0), 0u)
      << "no name, no colon in front";
}

}  // namespace
