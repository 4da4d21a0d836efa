#include "files/file_save.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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
  if (file.oldDescriptor >= 0) StepClose(file.oldDescriptor);
  file.oldDescriptor = -1;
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

// A call that this file system does not offer, or does not allow for this file (FAT
// keeps no owners or permission bits; a directory under chattr +a lets no name go).
bool NotOfferedHere(int error) { return error == EPERM || error == ENOSYS || error == EOPNOTSUPP || error == EACCES; }

// Gives the new file the old one's owner and group (the group alone where only that may
// be set) and its extended attributes; false when any of them could not be given.  What
// it has already is not set again.
bool GiveWhatTheOldFileCarries(int newFile, int oldFile, const struct stat& old) {
  struct stat given;
  if (fstat(newFile, &given) != 0) return false;
  if (given.st_uid != old.st_uid || given.st_gid != old.st_gid) {
    if (StepChown(newFile, old.st_uid, old.st_gid) == EPERM) StepChown(newFile, static_cast<uid_t>(-1), old.st_gid);
    if (fstat(newFile, &given) != 0 || given.st_uid != old.st_uid || given.st_gid != old.st_gid) return false;
  }
  return CopyAttributes(oldFile, newFile) == 0;
}

// Gives the new file the old one's permission bits, unless it has them; given false
// when the file system refused them or silently kept others (bindfs --chmod-ignore).
int GiveMode(int newFile, mode_t bits, bool& given) {
  given = false;
  struct stat status;
  if (fstat(newFile, &status) != 0) return errno;
  if ((status.st_mode & 07777) != bits) {
    const int error = StepFchmod(newFile, bits);
    if (NotOfferedHere(error)) return 0;
    if (error) return error;
    if (fstat(newFile, &status) != 0) return errno;
  }
  given = (status.st_mode & 07777) == bits;
  return 0;
}

// A directory that takes new names but lets none go (chattr +a) or takes none (+i): a
// new file there could never replace the old one, nor be removed.  A directory open
// only for lookups tells nothing: it is taken as it comes.
bool DirectoryKeepsItsNames(int directory) {
  int flags = 0;
  if (ioctl(directory, FS_IOC_GETFLAGS, &flags) != 0) return false;
  return (flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)) != 0;
}

// The old file itself is written over at the close, under its lock: two saves in place
// never mix.  The update lock of this run, where it is that file's, is that lock.
int StartInPlace(FileHandle& file) {
  DropNewFile(file);
  file.use = FileUse::InPlace;
  file.descriptor = file.oldDescriptor;
  file.oldDescriptor = -1;
  struct stat status;
  if (fstat(file.descriptor, &status) == 0 && HoldsUpdateLockOf(status)) return 0;
  return LockExclusively(file.descriptor);
}

// Replaces an existing ordinary file, open as old: the usual way where nothing is lost,
// else in place.  The descriptor is the handle's from here, whatever happens.
int ReplaceOldFile(FileHandle& file, int old, const struct stat& status) {
  file.oldDescriptor = old;
  if (status.st_nlink > 1 || DirectoryKeepsItsNames(file.directory)) return StartInPlace(file);
  const int error = CreateNewFile(file, 0600);
  // A directory that refuses a new file, while the file itself may be written.
  if (error == EACCES || error == EPERM) return StartInPlace(file);
  if (error) return error;
  if (!GiveWhatTheOldFileCarries(file.descriptor, old, status)) return StartInPlace(file);
  // The bits last: a change of owner clears the set-user and set-group bits.
  bool given = false;
  if (const int failed = GiveMode(file.descriptor, status.st_mode & 07777, given)) return failed;
  if (!given) return StartInPlace(file);
  file.use = FileUse::NewFile;
  return 0;
}

// Where the name leads now: an ordinary file there (alreadyThere) ends a save that is
// only to be where none is before anything is made.
int StartSave(FileHandle& file, const char* name, bool& alreadyThere) {
  ResolvedFile found;
  if (const int error = ResolveFile(name, found)) return error;
  std::memcpy(file.finalName, found.name, sizeof file.finalName);
  // A new file gets 0666 less the umask (or a default ACL) from the system itself.
  file.use = FileUse::NewFile;
  if (!found.exists) {
    file.directory = found.TakeDirectory();
    // A hidden new file there could never take the name nor go again: the file is made
    // under its name at the close, exclusively.
    file.madeAtClose = DirectoryKeepsItsNames(file.directory);
    return file.madeAtClose ? 0 : CreateNewFile(file, 0666);
  }
  // Only an ordinary file is replaced; a directory (or a device) of that name refuses.
  if (!S_ISREG(found.status.st_mode)) return NotOrdinaryFileError(found.status.st_mode);
  if (file.onlyWhereNone) {
    alreadyThere = true;
    return 0;
  }
  if (const int error = StepAccessForWriting(found.directory, found.name)) return error;
  // Open for reading and writing: in place it is written over, and what it overwrites is
  // read first so that it can be put back; either way its attributes are read through it.
  int old = -1;
  struct stat status;
  int error = OpenResolved(found, O_RDWR, old, status);
  // A file its user may write but not read: in place it has no way back but the old length.
  if (error == EACCES) error = OpenResolved(found, O_WRONLY, old, status);
  if (error) return error;
  file.directory = found.TakeDirectory();
  return ReplaceOldFile(file, old, status);
}

int Start(FileHandle& file, const char* name, bool& alreadyThere) {
  HoldEndingSignals();
  alreadyThere = false;
  int error = StartSave(file, name, alreadyThere);
  // Over a network or FUSE a rename is not atomic for others: a name gone right after it
  // was seen is looked for once more.
  if (error == ENOENT) {
    EndSave(file);
    HoldEndingSignals();
    const bool whereNone = file.onlyWhereNone;
    file = FileHandle{};
    file.onlyWhereNone = whereNone;
    error = StartSave(file, name, alreadyThere);
  }
  if (error || alreadyThere) EndSave(file);
  return error;
}

}  // namespace

int CreateForSaving(FileHandle& file, const char* name) {
  bool alreadyThere = false;
  return Start(file, name, alreadyThere);
}

int CreateWhereNone(FileHandle& file, const char* name, bool& alreadyThere) {
  file.onlyWhereNone = true;
  return Start(file, name, alreadyThere);
}

int WriteForSaving(FileHandle& file, const uint8_t* bytes, int count) {
  // The content is kept as long as it fits: in place it is what is written at the close,
  // and the usual way may still need it there.
  const bool fits = file.pendingLength >= 0 && count <= InPlaceCapacity - file.pendingLength;
  if (fits) {
    std::memcpy(file.pending + file.pendingLength, bytes, static_cast<size_t>(count));
    file.pendingLength += count;
  } else {
    file.pendingLength = -1;
  }
  if (file.use == FileUse::InPlace || file.madeAtClose) {
    if (fits) return 0;
    EndSave(file);
    return EFBIG;
  }
  const int error = StepWriteAll(file.descriptor, bytes, static_cast<size_t>(count));
  if (error) EndSave(file);
  return error;
}

namespace {

// What a save in place overwrites or cuts away, read before, so that a failure can put it
// back: the whole of any configuration a sysop keeps (the part past this of a larger file
// is only ever lost when the flush after the cut fails).
constexpr size_t KeptForTheWayBack = 64 * 1024;
uint8_t OldBytes[KeptForTheWayBack];

// The old bytes and the old length back as they were, as far as the file lets them be;
// what failed is what is reported.
void PutBack(int descriptor, size_t kept, off_t oldLength) {
  for (size_t done = 0; done < kept;) {
    const ssize_t written = pwrite(descriptor, OldBytes + done, kept - done, static_cast<off_t>(done));
    if (written <= 0 && errno != EINTR) break;
    if (written > 0) done += static_cast<size_t>(written);
  }
  while (ftruncate(descriptor, oldLength) != 0 && errno == EINTR) {
  }
  fsync(descriptor);
}

// Over the old content with a way back: first the part past the old end (so that a full
// disk or a file-size limit fails before anything old is touched), then the old content
// from the start, then the cut to the new length.  A failure at any step puts back what
// was overwritten and cut away, at the old length.
int WriteOverWithWayBack(int descriptor, const uint8_t* bytes, size_t length) {
  struct stat status;
  if (fstat(descriptor, &status) != 0) return errno;
  const off_t oldLength = std::max<off_t>(status.st_size, 0);
  const size_t overwritten = std::min(length, static_cast<size_t>(oldLength));
  const size_t wanted = std::min(static_cast<size_t>(oldLength), KeptForTheWayBack);
  size_t kept = wanted;
  const int unread = StepReadAllAt(descriptor, OldBytes, kept, 0);
  if (unread == EBADF) kept = 0;  // open for writing only: only the old length comes back
  else if (unread) return unread;
  else if (kept != wanted) return EIO;  // cut meanwhile by a writer outside the lock
  int error = 0;
  if (length > overwritten)
    error = StepWriteAllAt(descriptor, bytes + overwritten, length - overwritten, static_cast<off_t>(overwritten));
  if (error) {
    PutBack(descriptor, 0, oldLength);
    return error;
  }
  error = StepWriteAllAt(descriptor, bytes, overwritten, 0);
  if (!error && static_cast<off_t>(length) < oldLength) error = StepTruncate(descriptor, static_cast<off_t>(length));
  if (!error) error = StepFsync(FileStep::Fsync, descriptor);
  if (error) PutBack(descriptor, kept, oldLength);
  return error;
}

int WriteOver(FileHandle& file) {
  const int error = WriteOverWithWayBack(file.descriptor, file.pending, static_cast<size_t>(file.pendingLength));
  const int closed = StepClose(file.descriptor);
  file.descriptor = -1;
  EndSave(file);
  return error ? error : closed;
}

// The content written into a file created exclusively under the name, removed again when
// it cannot be written whole: where a file system has no hard links either (FAT), and in
// a directory that lets no name go.
int CopyWhereNone(FileHandle& file) {
  int descriptor = -1;
  if (const int error = StepOpen(FileStep::CreateTemp, file.directory, file.finalName,
                                 O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_NOFOLLOW, 0666, descriptor))
    return error;
  int error = file.pendingLength < 0 ? EFBIG
                                     : StepWriteAll(descriptor, file.pending, static_cast<size_t>(file.pendingLength));
  if (!error) error = StepFsync(FileStep::Fsync, descriptor);
  const int closed = StepClose(descriptor);
  if (!error) error = closed;
  if (error) StepUnlink(file.directory, file.finalName);
  return error;
}

// The new file put where no file is, never over one: a rename that does not replace,
// else a hard link, else a copy made exclusively.  A file there already (EEXIST) came
// meanwhile: it stays, and the new one goes.
int PutWhereNone(FileHandle& file) {
  int error = StepRenameNoReplace(file.directory, file.newName, file.finalName);
  if (!error) {
    file.newName[0] = 0;
    return 0;
  }
  if (error == EINVAL || error == ENOSYS || error == EOPNOTSUPP) {
    error = StepLink(file.directory, file.newName, file.finalName);
    if (error == EPERM || error == ENOSYS || error == EOPNOTSUPP || error == EMLINK) error = CopyWhereNone(file);
  }
  return error == EEXIST ? 0 : error;  // the new file is removed as the save ends
}

}  // namespace

int CloseSaved(FileHandle& file) {
  if (file.use == FileUse::InPlace) return WriteOver(file);
  if (file.madeAtClose) {
    int error = CopyWhereNone(file);
    if (error == EEXIST && file.onlyWhereNone) error = 0;  // came meanwhile: it stays
    if (!error) error = StepFsync(FileStep::DirFsync, file.directory);
    EndSave(file);
    return error == EINVAL || error == EBADF ? 0 : error;
  }
  int error = StepFsync(FileStep::Fsync, file.descriptor);
  if (!error) {
    error = StepClose(file.descriptor);
    file.descriptor = -1;
  }
  if (!error && file.onlyWhereNone) {
    error = PutWhereNone(file);
  } else if (!error) {
    error = StepRename(file.directory, file.newName, file.finalName);
    if (!error) file.newName[0] = 0;
    // A directory that refuses the rename while the old file may still be written over.
    if (NotOfferedHere(error) && file.oldDescriptor >= 0 && file.pendingLength >= 0) {
      if (const int locked = StartInPlace(file)) {
        EndSave(file);
        return locked;
      }
      return WriteOver(file);
    }
  }
  if (error) {
    EndSave(file);
    return error;
  }
  // The save has happened: from here on nothing is removed.  A directory open only for
  // lookups (one that may not be listed) cannot be flushed, as EINVAL says of others.
  error = StepFsync(FileStep::DirFsync, file.directory);
  EndSave(file);
  return error == EINVAL || error == EBADF ? 0 : error;
}
