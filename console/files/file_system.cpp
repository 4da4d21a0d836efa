#include "files/file_system.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "files/directory_search.h"
#include "files/file_steps.h"

namespace {

// Links followed before a name counts as a loop, as the kernel counts them.
constexpr int MaximumLinks = 40;
// Tries at a fresh name when a hidden new file of the same name already exists.
constexpr int NewNameTries = 16;
constexpr int SuffixLength = 8;

bool CopyName(char (&to)[FileNameCapacity + 1], const char* from) {
  const size_t length = std::strlen(from);
  if (length > FileNameCapacity) return false;
  std::memcpy(to, from, length + 1);
  return true;
}

// The entry a name means in its directory: the open directory and the entry's name.
struct Resolved {
  int directory = -1;
  FoundEntry entry;
};

int Resolve(const char* name, Resolved& resolved) {
  const char* last = nullptr;
  if (const int error = OpenDirectoryOf(name, resolved.directory, last)) return error;
  if (const int error = SearchDirectory(resolved.directory, last, false, resolved.entry)) return error;
  if (resolved.entry.kind != EntryKind::None) return 0;
  // Nothing matches: the name as spelled.
  if (last[0] == 0) return EISDIR;
  return CopyName(resolved.entry.name, last) ? 0 : ENAMETOOLONG;
}

// Follows symbolic links from the entry to the file they lead to, which may not exist
// yet (exists false): the directory it lies in replaces the one held.
int FollowLinks(Resolved& resolved, struct stat& status, bool& exists) {
  for (int hops = 0; hops <= MaximumLinks; ++hops) {
    const int error = StepStat(resolved.directory, resolved.entry.name, status, false);
    exists = error == 0;
    if (error == ENOENT) return 0;
    if (error) return error;
    if (!S_ISLNK(status.st_mode)) return 0;

    char target[FilePathCapacity + 1];
    const ssize_t length = readlinkat(resolved.directory, resolved.entry.name, target, FilePathCapacity);
    if (length < 0) return errno;
    if (length >= FilePathCapacity) return ENAMETOOLONG;
    target[length] = 0;
    // A relative target is taken from the link's own directory.
    char* slash = std::strrchr(target, '/');
    if (slash && !CopyName(resolved.entry.name, slash + 1)) return ENAMETOOLONG;
    if (!slash && !CopyName(resolved.entry.name, target)) return ENAMETOOLONG;
    if (resolved.entry.name[0] == 0) return EISDIR;  // "name/" means a directory
    const char* part = ".";
    if (slash == target) part = "/";
    else if (slash) { *slash = 0; part = target; }
    int directory = -1;
    const int opened = StepOpen(FileStep::Search, resolved.directory, part, O_RDONLY | O_DIRECTORY, 0, directory);
    if (opened) return opened == ENOENT ? ENOTDIR : opened;
    CloseDirectory(resolved.directory);
    resolved.directory = directory;
  }
  return ELOOP;
}

// ".<name>.<random>", the name cut so that the whole fits in one directory entry.
void MakeNewName(char (&newName)[FileNameCapacity + 1], const char* finalName) {
  static constexpr char Digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  static unsigned counter = 0;
  uint8_t random[SuffixLength];
  if (getrandom(random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
    // No entropy yet: the process, the time and a counter still give a fresh name.
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    unsigned long mix = static_cast<unsigned long>(now.tv_nsec) ^ (static_cast<unsigned long>(getpid()) << 20) ^
                        (static_cast<unsigned long>(now.tv_sec) << 32) ^ ++counter;
    for (uint8_t& byte : random) {
      byte = static_cast<uint8_t>(mix);
      mix = mix * 6364136223846793005UL + 1442695040888963407UL;
    }
  }
  constexpr size_t Room = FileNameCapacity - 2 - SuffixLength;
  size_t length = std::strlen(finalName);
  if (length > Room) length = Room;
  size_t at = 0;
  newName[at++] = '.';
  std::memcpy(newName + at, finalName, length);
  at += length;
  newName[at++] = '.';
  for (uint8_t byte : random) newName[at++] = Digits[byte % (sizeof Digits - 1)];
  newName[at] = 0;
}

// Drops an unfinished new file: closed, removed, the old file left as it was.
void DiscardNewFile(FileHandle& file) {
  if (file.descriptor >= 0) StepClose(file.descriptor);
  file.descriptor = -1;
  if (file.newName[0]) StepUnlink(file.directory, file.newName);
  file.newName[0] = 0;
  CloseDirectory(file.directory);
  file.directory = -1;
}

int OpenForReading(FileHandle& file, const char* name) {
  Resolved resolved;
  int error = Resolve(name, resolved);
  if (!error && resolved.entry.kind == EntryKind::None) error = ENOENT;
  int descriptor = -1;
  // Not blocking on a FIFO that nobody writes to; reads block again afterwards.
  if (!error)
    error = StepOpen(FileStep::Open, resolved.directory, resolved.entry.name, O_RDONLY | O_NOCTTY | O_NONBLOCK, 0,
                     descriptor);
  CloseDirectory(resolved.directory);
  if (error) return error;
  struct stat status;
  if (fstat(descriptor, &status) != 0) error = errno;
  else if (S_ISDIR(status.st_mode)) error = EISDIR;  // a directory is no file to read
  if (error) {
    close(descriptor);
    return error;
  }
  fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
  file.descriptor = descriptor;
  return 0;
}

int CreateNewFile(FileHandle& file, const char* name) {
  Resolved resolved;
  int error = Resolve(name, resolved);
  struct stat status{};
  bool exists = false;
  if (!error) error = FollowLinks(resolved, status, exists);
  // Only an ordinary file is replaced; a directory (or a device) of that name refuses.
  if (!error && exists && !S_ISREG(status.st_mode)) error = EISDIR;
  if (!error && exists) error = StepAccessForWriting(resolved.directory, resolved.entry.name);
  if (error) {
    CloseDirectory(resolved.directory);
    return error;
  }

  file.directory = resolved.directory;
  file.created = true;
  std::memcpy(file.finalName, resolved.entry.name, sizeof file.finalName);
  // An old file's bits are given once the new file is ours alone; a new file gets
  // 0666 less the umask (and any default ACL) from the system itself.
  const mode_t creationMode = exists ? 0600 : 0666;
  for (int tries = 0;; ++tries) {
    MakeNewName(file.newName, file.finalName);
    error = StepOpen(FileStep::CreateTemp, file.directory, file.newName, O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY,
                     creationMode, file.descriptor);
    if (error != EEXIST || tries == NewNameTries) break;
  }
  if (error) {
    file.newName[0] = 0;
    DiscardNewFile(file);
    return error;
  }
  if (exists) {
    // Only a privileged user may give the file away; others keep their own ownership.
    if (fchown(file.descriptor, status.st_uid, status.st_gid) != 0) {
      // Not allowed: the new file stays the user's own, as a file the user creates is.
    }
    error = StepFchmod(file.descriptor, status.st_mode & 07777);
    if (error) {
      DiscardNewFile(file);
      return error;
    }
  }
  return 0;
}

int Write(FileHandle& file, const uint8_t* bytes, int count) {
  if (file.descriptor < 0) return EBADF;
  size_t done = 0;
  while (done < static_cast<size_t>(count)) {
    size_t written = 0;
    int error = StepWrite(file.descriptor, bytes + done, static_cast<size_t>(count) - done, written);
    // A disk that takes nothing more is full.
    if (!error && written == 0) error = ENOSPC;
    if (error) {
      if (file.created) DiscardNewFile(file);
      return error;
    }
    done += written;
  }
  return 0;
}

int Close(FileHandle& file) {
  if (file.descriptor < 0) return EBADF;
  if (!file.created) {
    const int error = StepClose(file.descriptor);
    file.descriptor = -1;
    return error;
  }
  int error = StepFsync(FileStep::Fsync, file.descriptor);
  if (!error) {
    error = StepClose(file.descriptor);
    file.descriptor = -1;
  }
  if (!error) error = StepRename(file.directory, file.newName, file.finalName);
  if (error) {
    DiscardNewFile(file);
    return error;
  }
  // The save has happened: from here on nothing is removed.
  file.newName[0] = 0;
  error = StepFsync(FileStep::DirFsync, file.directory);
  CloseDirectory(file.directory);
  file.directory = -1;
  return error == EINVAL ? 0 : error;
}

int Erase(const char* name) {
  Resolved resolved;
  int error = Resolve(name, resolved);
  if (!error && resolved.entry.kind == EntryKind::None) error = ENOENT;
  struct stat status;
  // A link that leads nowhere is removed like a file; one to a directory is refused.
  if (!error && StepStat(resolved.directory, resolved.entry.name, status, true) == 0) {
    if (S_ISDIR(status.st_mode)) error = EISDIR;
    else error = StepAccessForWriting(resolved.directory, resolved.entry.name);
  }
  if (!error) error = StepUnlink(resolved.directory, resolved.entry.name);
  CloseDirectory(resolved.directory);
  return error;
}

}  // namespace

int OpenFileForReading(FileHandle& file, const char* name) {
  file = FileHandle{};
  return PlatformErrorNumber(OpenForReading(file, name), false);
}

int CreateFile(FileHandle& file, const char* name) {
  file = FileHandle{};
  return PlatformErrorNumber(CreateNewFile(file, name), true);
}

int ReadFile(FileHandle& file, uint8_t* buffer, int capacity, int& count) {
  count = 0;
  if (file.descriptor < 0) return PlatformErrorNumber(EBADF, false);
  if (capacity <= 0) return 0;
  size_t got = 0;
  const int error = StepRead(file.descriptor, buffer, static_cast<size_t>(capacity), got);
  count = static_cast<int>(got);
  return PlatformErrorNumber(error, false);
}

int WriteFile(FileHandle& file, const uint8_t* bytes, int count) {
  return PlatformErrorNumber(Write(file, bytes, count), true);
}

int CloseFile(FileHandle& file) { return PlatformErrorNumber(Close(file), file.created); }

int EraseFile(const char* name) { return PlatformErrorNumber(Erase(name), true); }
