#include "files/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "files/file_errors.h"
#include "files/file_save.h"
#include "files/file_steps.h"
#include "files/resolve_name.h"
#include "process/whole_write.h"

namespace {

// The file an existing entry leads to, through the links that may be followed: found is
// the entry itself, target where it leads (exists false: a link that leads nowhere).
int ResolveExisting(const char* name, Resolved& found, Resolved& target, struct stat& status, bool& exists) {
  exists = false;
  int error = ResolveName(name, found);
  if (!error && found.entry.kind == EntryKind::None) error = ENOENT;
  if (!error) error = FollowLinks(found, target, status, exists);
  return error;
}

int OpenForReading(FileHandle& file, const char* name) {
  Resolved found;
  Resolved target;
  struct stat status{};
  bool exists = false;
  int error = ResolveExisting(name, found, target, status, exists);
  CloseResolved(found);
  if (!error && !exists) error = ENOENT;
  int descriptor = -1;
  if (!error) error = OpenResolved(target, O_RDONLY, descriptor, status);
  CloseResolved(target);
  if (error) return error;
  if (S_ISDIR(status.st_mode)) {  // a directory is no file to read
    close(descriptor);
    return EISDIR;
  }
  fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);  // reads block again
  file.descriptor = descriptor;
  return 0;
}

int Erase(const char* name) {
  Resolved found;
  Resolved target;
  struct stat status{};
  bool exists = false;
  int error = ResolveExisting(name, found, target, status, exists);
  // A link that leads nowhere is removed like a file; one to a directory is refused.
  if (!error && exists) {
    if (S_ISDIR(status.st_mode)) error = EISDIR;
    else error = StepAccessForWriting(target.directory, target.entry.name);
  }
  // The entry itself goes, never what a link points to.
  if (!error) error = StepUnlink(found.directory, found.entry.name);
  CloseResolved(found);
  CloseResolved(target);
  return error;
}

}  // namespace

int OpenFileForReading(FileHandle& file, const char* name) {
  file = FileHandle{};
  return ReportedErrorNumber(OpenForReading(file, name), false);
}

int CreateFile(FileHandle& file, const char* name) {
  file = FileHandle{};
  return ReportedErrorNumber(CreateForSaving(file, name), true);
}

int ReadFile(FileHandle& file, uint8_t* buffer, int capacity, int& count) {
  count = 0;
  if (file.descriptor < 0 || file.use != FileUse::Reading) return ReportedErrorNumber(EBADF, false);
  if (capacity <= 0) return 0;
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
  file.descriptor = -1;
  return ReportedErrorNumber(error, false);
}

int EraseFile(const char* name) { return ReportedErrorNumber(Erase(name), true); }

int WriteStandardOutput(const uint8_t* bytes, int count) {
  if (WriteAll(STDOUT_FILENO, reinterpret_cast<const char*>(bytes), static_cast<size_t>(count))) return 0;
  return ReportedErrorNumber(errno, true);
}

int EnterDirectory(const char* path) { return chdir(path) == 0 ? 0 : ReportedErrorNumber(errno, false); }
