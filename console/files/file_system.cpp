/*
 * Carries out the file operations and turns their errno results into the platform's numbers. Names
 * pass through ResolveFile first, and the work is then done relative to the directory found. A
 * handle's use decides whether its calls go to the plain read steps or to the saving routines. The
 * flag given to ReportedErrorNumber is the direction, which matters for EIO: 160 when writing, 161
 * when reading.
 */
#include "files/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "files/file_errors.h"
#include "files/file_lock.h"
#include "files/file_save.h"
#include "files/file_steps.h"
#include "files/resolve_name.h"
#include "process/process_signals.h"
#include "process/whole_write.h"

namespace {

// The file an existing entry leads to, through the links that may be followed.
int ResolveExisting(const char* name, ResolvedFile& found) {
  // ResolveFile succeeds for a name with no entry, which a new file needs; reading and erasing
  // need the entry, so its absence becomes ENOENT here.
  if (const int error = ResolveFile(name, found)) return error;
  return found.entry.kind == EntryKind::None ? ENOENT : 0;
}

int OpenForReading(FileHandle& file, const char* name) {
  ResolvedFile found;
  if (const int error = ResolveExisting(name, found)) return error;
  struct stat status;
  if (const int error = OpenResolved(found, O_RDONLY, file.descriptor, status)) return error;
  fcntl(file.descriptor, F_SETFL, fcntl(file.descriptor, F_GETFL) & ~O_NONBLOCK);  // an ordinary file's reads never wait
  return 0;
}

int Erase(const char* name) {
  ResolvedFile found;
  if (const int error = ResolveExisting(name, found)) return error;
  // A link that leads nowhere is removed like a file; one to a directory is refused.
  if (found.exists && S_ISDIR(found.status.st_mode)) return EISDIR;
  // Unlinking asks permission of the directory, not of the file, so without this test a read-only
  // file would be removed.
  if (found.exists)
    if (const int error = StepAccessForWriting(found.directory, found.name)) return error;
  // The entry itself goes, never what a link points to.
  return StepUnlink(found.entryDirectory, found.entry.name);
}

}  // namespace

// The handle is reset without closing what it held, so an open one must go through CloseFile
// first.
int OpenFileForReading(FileHandle& file, const char* name) {
  file = FileHandle{};
  return ReportedErrorNumber(OpenForReading(file, name), false);
}

int CreateFile(FileHandle& file, const char* name) {
  file = FileHandle{};
  return ReportedErrorNumber(CreateForSaving(file, name), true);
}

// count is set even when the read fails, to whatever arrived before the error.
int ReadFile(FileHandle& file, uint8_t* buffer, int capacity, int& count) {
  count = 0;
  if (file.descriptor < 0 || file.use != FileUse::Reading) return ReportedErrorNumber(EBADF, false);
  if (capacity <= 0) return 0;
  ActBetweenSteps();  // a large file is read in many steps: an ending signal acts between them
  size_t got = 0;
  const int error = StepRead(file.descriptor, buffer, static_cast<size_t>(capacity), got);
  count = static_cast<int>(got);
  return ReportedErrorNumber(error, false);
}

int WriteFile(FileHandle& file, const uint8_t* bytes, int count) {
  if (file.descriptor < 0 || file.use == FileUse::Reading) return ReportedErrorNumber(EBADF, true);
  return ReportedErrorNumber(WriteForSaving(file, bytes, count), true);
}

int CloseFile(FileHandle& file) {
  if (file.descriptor < 0) return ReportedErrorNumber(EBADF, false);
  if (file.use != FileUse::Reading) return ReportedErrorNumber(CloseSaved(file), true);
  const int error = StepClose(file.descriptor);
  // Cleared even when the close fails, so a second CloseFile reports EBADF instead of closing a
  // descriptor number that has been reused.
  file.descriptor = -1;
  return ReportedErrorNumber(error, false);
}

int EraseFile(const char* name) { return ReportedErrorNumber(Erase(name), true); }

// The lock is on the directory, because a save replaces the file by renaming and a lock on the old
// file would not cover the new one. The lock holds the descriptor even when the wait fails.
int LockUpdate(UpdateLock& lock, const char* name) {
  ResolvedFile found;
  if (const int error = ResolveFile(name, found)) return ReportedErrorNumber(error, true);
  lock.directory = found.TakeDirectory();
  return ReportedErrorNumber(LockExclusively(lock.directory), true);
}

int WriteStandardOutput(const uint8_t* bytes, int count) {
  if (WriteAll(STDOUT_FILENO, reinterpret_cast<const char*>(bytes), static_cast<size_t>(count))) return 0;
  return ReportedErrorNumber(errno, true);
}

// Relative names given after a success are looked up from the new directory.
int EnterDirectory(const char* path) { return chdir(path) == 0 ? 0 : ReportedErrorNumber(errno, false); }
