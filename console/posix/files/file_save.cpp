#include "files/file_save.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "files/attribute_copy.h"
#include "files/file_errors.h"
#include "files/file_lock.h"
#include "files/file_steps.h"
#include "files/new_names.h"
#include "files/resolve_name.h"
#include "process/process_signals.h"

namespace {

// How many fresh names are tried after the first, while the name made is taken (a hidden
// new file of that name exists already, or a cleanup holds it).
constexpr int NewNameTries = 16;

// Closes the hidden new file and removes it, unless it has taken the old name.
void DropNewFile(FileHandle& file) {
  if (file.descriptor >= 0) StepClose(file.descriptor);
  file.descriptor = -1;
  if (file.newName[0]) StepUnlink(file.directory, file.newName);
  file.newName[0] = 0;
  // Only now that it is gone may a cleanup take its lock.
  if (file.lockHolder >= 0) close(file.lockHolder);
  file.lockHolder = -1;
}

// Ends a save that failed or is done: nothing left open, signals acted on again.
void EndSave(FileHandle& file) {
  DropNewFile(file);
  CloseDirectory(file.directory);
  file.directory = -1;
  ReleaseEndingSignals();
}

// The hidden new file, created exclusively and held under flock while it lives.  A name
// that the cleanup of a configure starting meanwhile holds, or has just removed, is left
// to it for a fresh one.  (A file system that has no flock at all is written unlocked.)
int CreateNewFile(FileHandle& file, mode_t mode) {
  for (int tries = 0;; ++tries) {
    MakeNewName(file.newName, file.finalName);
    int error = StepOpen(FileStep::CreateTemp, file.directory, file.newName,
                         O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_NOFOLLOW, mode, file.descriptor);
    if (!error) {
      struct stat status;
      const bool taken = (flock(file.descriptor, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) ||
                         (fstat(file.descriptor, &status) == 0 && status.st_nlink == 0);
      if (!taken) {
        file.lockHolder = fcntl(file.descriptor, F_DUPFD_CLOEXEC, 0);
        return file.lockHolder < 0 ? errno : 0;
      }
      StepClose(file.descriptor);
      file.descriptor = -1;
      error = EEXIST;
    }
    if (error != EEXIST || tries == NewNameTries) {
      file.newName[0] = 0;
      return error;
    }
  }
}

// Gives the new file the old one's owner and group (the group alone where only that may
// be set) and its extended attributes; false when any of them could not be given.
bool GiveWhatTheOldFileCarries(int newFile, int oldFile, const struct stat& old) {
  if (StepChown(newFile, old.st_uid, old.st_gid) == EPERM) StepChown(newFile, static_cast<uid_t>(-1), old.st_gid);
  struct stat given;
  if (fstat(newFile, &given) != 0 || given.st_uid != old.st_uid || given.st_gid != old.st_gid) return false;
  return CopyAttributes(oldFile, newFile) == 0;
}

}  // namespace

namespace {

// The old file itself is written over at the close, under its lock: two saves in place
// never mix.  The file handle takes the descriptor over.
int StartInPlace(FileHandle& file, int old) {
  DropNewFile(file);
  file.use = FileUse::InPlace;
  file.descriptor = old;
  return LockExclusively(old);
}

// Replaces an existing ordinary file, open as old: the usual way where nothing is lost,
// else in place.  The descriptor is the handle's or closed, whatever happens.
int ReplaceOldFile(FileHandle& file, int old, const struct stat& status) {
  if (status.st_nlink > 1) return StartInPlace(file, old);
  int error = CreateNewFile(file, 0600);
  // A directory that refuses a new file, while the file itself may be written.
  if (error == EACCES || error == EPERM) return StartInPlace(file, old);
  if (!error && !GiveWhatTheOldFileCarries(file.descriptor, old, status)) return StartInPlace(file, old);
  // The bits last: a change of owner clears the set-user and set-group bits.
  if (!error) error = StepFchmod(file.descriptor, status.st_mode & 07777);
  close(old);
  file.use = FileUse::NewFile;
  return error;
}

int StartSave(FileHandle& file, const char* name) {
  ResolvedFile found;
  if (const int error = ResolveFile(name, found)) return error;
  std::memcpy(file.finalName, found.name, sizeof file.finalName);
  // A new file gets 0666 less the umask (or a default ACL) from the system itself.
  file.use = FileUse::NewFile;
  if (!found.exists) {
    file.directory = found.TakeDirectory();
    return CreateNewFile(file, 0666);
  }
  // Only an ordinary file is replaced; a directory (or a device) of that name refuses.
  if (!S_ISREG(found.status.st_mode)) return NotOrdinaryFileError(found.status.st_mode);
  if (const int error = StepAccessForWriting(found.directory, found.name)) return error;
  // Opened for writing: in place it is written over; either way its attributes are read
  // through it.
  int old = -1;
  struct stat status;
  if (const int error = OpenResolved(found, O_WRONLY, old, status)) return error;
  file.directory = found.TakeDirectory();
  return ReplaceOldFile(file, old, status);
}

}  // namespace

int CreateForSaving(FileHandle& file, const char* name) {
  HoldEndingSignals();
  const int error = StartSave(file, name);
  if (error) EndSave(file);
  return error;
}

int WriteForSaving(FileHandle& file, const uint8_t* bytes, int count) {
  if (file.use == FileUse::InPlace) {
    if (count > InPlaceCapacity - file.pendingLength) {
      StepClose(file.descriptor);
      file.descriptor = -1;
      EndSave(file);
      return EFBIG;
    }
    std::memcpy(file.pending + file.pendingLength, bytes, static_cast<size_t>(count));
    file.pendingLength += count;
    return 0;
  }
  const int error = StepWriteAll(file.descriptor, bytes, static_cast<size_t>(count));
  if (error) EndSave(file);
  return error;
}

namespace {

// Over the old content from the start, all of it, then cut to the new length: the old
// content is never cut away before the new content is in place.
int WriteOver(FileHandle& file) {
  const size_t length = static_cast<size_t>(file.pendingLength);
  int error = StepWriteAll(file.descriptor, file.pending, length);
  if (!error) error = StepTruncate(file.descriptor, static_cast<off_t>(length));
  if (!error) error = StepFsync(FileStep::Fsync, file.descriptor);
  const int closed = StepClose(file.descriptor);
  file.descriptor = -1;
  EndSave(file);
  return error ? error : closed;
}

}  // namespace

int CloseSaved(FileHandle& file) {
  if (file.use == FileUse::InPlace) return WriteOver(file);
  int error = StepFsync(FileStep::Fsync, file.descriptor);
  if (!error) {
    error = StepClose(file.descriptor);
    file.descriptor = -1;
  }
  if (!error) error = StepRename(file.directory, file.newName, file.finalName);
  if (error) {
    EndSave(file);
    return error;
  }
  // The save has happened: from here on nothing is removed.
  file.newName[0] = 0;
  error = StepFsync(FileStep::DirFsync, file.directory);
  EndSave(file);
  return error == EINVAL ? 0 : error;
}
