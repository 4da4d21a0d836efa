#pragma once
// The file layer's test seam: a test makes a step of the file layer fail with a chosen
// errno value, as if the system had refused it.  Only the file layer and tests use it.
#include <cstddef>
#include <cstdint>

// The steps the file routines are made of.
enum class FileStep : uint8_t {
  Search,      // opening or reading a directory to find a name in it
  Open,        // opening a file: to read it, or the file a save replaces
  Access,      // the read-only test of an existing file
  CreateTemp,  // creating the hidden new file
  Fchmod,      // giving the new file the old file's permission bits
  Write,
  Fsync,       // flushing the new file to disk
  Close,
  Rename,      // the new file taking the old name
  DirFsync,    // flushing the directory after the rename
  Unlink,      // an erase, or the removal of an unfinished new file
  Read,
  Chown,       // giving the new file the old file's owner and group
  Attributes,  // copying the old file's extended attributes to the new file
  Truncate,    // cutting a file written in place to its new length
  Cleanup,     // reading a directory for what killed saves left in it
  Link,        // a new file linked under a name where no file is (no rename that never replaces)
};
constexpr int FileStepCount = static_cast<int>(FileStep::Link) + 1;

// The next step of that kind (after `after` more of them succeed) fails with errnoValue.
void FailFileStep(FileStep step, int errnoValue, int after = 0);
// Every step of that kind fails with errnoValue from now on, until cleared.
void FailFileStepFromNowOn(FileStep step, int errnoValue);
// The next write of more than bytes takes only bytes, as a quota, a file size limit or a
// signal can make the system do; the write of the rest then fails with thenErrno (0: it
// goes through).
void ShortenFileWrite(size_t bytes, int thenErrno = 0);
void ClearFileStepFailures();

// The layer's side of the seam, consulted by each step before its system call.
// The errno value a test asked this step to fail with, or 0 (the request is used up).
int TakeFileStepFailure(FileStep step);
// How much of count the next write may take: all of it, unless a test shortened it.
size_t FileWriteLength(size_t count);
