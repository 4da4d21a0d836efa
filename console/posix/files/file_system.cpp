#include "files/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "files/directory_search.h"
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
  if (const int error = ResolveFile(name, found)) return error;
  return found.entry.kind == EntryKind::None ? ENOENT : 0;
}

int OpenForReading(FileHandle& file, const char* name) {
  // Over a network or FUSE a rename is not atomic for others: a name gone right after it
  // was seen is looked for once more.
  for (int tries = 0;; ++tries) {
    ResolvedFile found;
    if (const int error = ResolveExisting(name, found)) return error;
    struct stat status;
    const int error = OpenResolved(found, O_RDONLY, file.descriptor, status);
    if (error == ENOENT && tries == 0) continue;
    if (error) return error;
    fcntl(file.descriptor, F_SETFL, fcntl(file.descriptor, F_GETFL) & ~O_NONBLOCK);  // an ordinary file's reads never wait
    return 0;
  }
}

constexpr int LockTries = 64;

// The lock of the file the name leads to, taken and then checked against where the name
// leads now; descriptor holds it (-1: no file there).
int LockFileUpdate(const char* name, int& descriptor) {
  descriptor = -1;
  for (int tries = 0;; ++tries) {
    ResolvedFile found;
    if (const int error = ResolveFile(name, found)) return error;
    if (!found.exists) return 0;
    int held = -1;
    struct stat status;
    int error = OpenResolved(found, O_RDONLY, held, status);
    if (error == ENOENT && tries == 0) continue;
    if (error) return error;
    if ((error = LockExclusively(held))) {
      close(held);
      return error;
    }
    ResolvedFile now;
    error = ResolveFile(name, now);
    if (!error && now.exists && now.status.st_dev == status.st_dev && now.status.st_ino == status.st_ino) {
      descriptor = held;
      NoteUpdateLock(held);
      return 0;
    }
    // Another save put a new file in place while this one waited: that one is locked now
    // (a name that never holds still is as good as held by others).
    close(held);
    if (error) return error;
    if (tries == LockTries) return HeldByAnotherSave;
  }
}

int Erase(const char* name) {
  ResolvedFile found;
  if (const int error = ResolveExisting(name, found)) return error;
  // A link that leads nowhere is removed like a file; one to a directory is refused.
  if (found.exists && S_ISDIR(found.status.st_mode)) return EISDIR;
  if (found.exists)
    if (const int error = StepAccessForWriting(found.directory, found.name)) return error;
  // The entry itself goes, never what a link points to.
  return StepUnlink(found.entryDirectory, found.entry.name);
}

}  // namespace

FileResult OpenFileForReading(FileHandle& file, const char* name) {
  file = FileHandle{};
  return FileResultOf(OpenForReading(file, name), false);
}

FileResult CreateFile(FileHandle& file, const char* name) {
  file = FileHandle{};
  return FileResultOf(CreateForSaving(file, name), true);
}

FileResult CreateFileWhereNone(FileHandle& file, const char* name, bool& alreadyThere) {
  file = FileHandle{};
  return FileResultOf(CreateWhereNone(file, name, alreadyThere), true);
}

FileResult ReadFile(FileHandle& file, uint8_t* buffer, int capacity, int& count) {
  count = 0;
  if (file.descriptor < 0 || file.use != FileUse::Reading) return FileResultOf(EBADF, false);
  if (capacity <= 0) return {};
  ActBetweenSteps();  // a large file is read in many steps: an ending signal acts between them
  size_t got = 0;
  const int error = StepRead(file.descriptor, buffer, static_cast<size_t>(capacity), got);
  count = static_cast<int>(got);
  return FileResultOf(error, false);
}

FileResult WriteFile(FileHandle& file, const uint8_t* bytes, int count) {
  if ((file.descriptor < 0 && !file.madeAtClose) || file.use == FileUse::Reading) return FileResultOf(EBADF, true);
  return FileResultOf(WriteForSaving(file, bytes, count), true);
}

FileResult CloseFile(FileHandle& file) {
  if (file.descriptor < 0 && !file.madeAtClose) return FileResultOf(EBADF, false);
  if (file.use != FileUse::Reading) return FileResultOf(CloseSaved(file), true);
  const int error = StepClose(file.descriptor);
  file.descriptor = -1;
  return FileResultOf(error, false);
}

FileResult EraseFile(const char* name) { return FileResultOf(Erase(name), true); }

FileResult LockUpdate(UpdateLock& lock, const char* name) { return FileResultOf(LockFileUpdate(name, lock.descriptor), true); }

FileResult WriteStandardOutput(const uint8_t* bytes, int count) {
  if (WriteAll(STDOUT_FILENO, reinterpret_cast<const char*>(bytes), static_cast<size_t>(count))) return {};
  return FileResultOf(errno, true);
}

FileResult EnterDirectory(const char* path) { return FileResultOf(chdir(path) == 0 ? 0 : errno, false); }

SpelledName NameAsSpelled(const char* name) {
  SpelledName spelled;
  std::snprintf(spelled.text, sizeof spelled.text, "%s", name);
  int directory = -1;
  const char* last = nullptr;
  if (OpenDirectoryOf(name, directory, last) != 0) return spelled;
  FoundEntry found;
  if (SearchDirectory(directory, last, false, found) == 0 && found.kind != EntryKind::None)
    std::snprintf(spelled.text, sizeof spelled.text, "%.*s%s", static_cast<int>(last - name), name, found.name);
  CloseDirectory(directory);
  return spelled;
}
