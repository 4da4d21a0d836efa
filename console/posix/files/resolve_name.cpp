#include "files/resolve_name.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "files/file_errors.h"
#include "files/file_steps.h"
#include "files/link_walk.h"

ResolvedFile::~ResolvedFile() {
  CloseDirectory(entryDirectory);
  CloseDirectory(directory);
}

int ResolvedFile::TakeDirectory() {
  const int taken = directory;
  directory = -1;
  return taken;
}

int ResolveFile(const char* name, ResolvedFile& file) {
  const char* last = nullptr;
  if (const int error = OpenDirectoryOf(name, file.entryDirectory, last)) return error;
  if (const int error = SearchDirectory(file.entryDirectory, last, false, file.entry)) return error;
  if (file.entry.kind == EntryKind::None) {
    if (last[0] == 0) return EISDIR;
    if (std::strlen(last) > FileNameCapacity) return ENAMETOOLONG;
    std::strcpy(file.entry.name, last);
  }
  WalkEnd end;
  const int error = WalkFromEntry(file.entryDirectory, file.entry.name, end);
  // What the walk reached through O_PATH is opened for reading from there: "." is no link.
  // A directory that may be entered but not read is kept as the walk reached it.
  int directory = -1;
  if (error) {
    CloseDirectory(end.directory);
    return error;
  }
  int opened = StepOpen(FileStep::Search, end.directory, ".", O_RDONLY | O_DIRECTORY, 0, directory);
  if (opened == EACCES) {
    directory = end.directory;
    end.directory = -1;
    opened = 0;
  }
  CloseDirectory(end.directory);
  if (opened) return opened;
  file.directory = directory;
  std::memcpy(file.name, end.name, sizeof file.name);
  file.status = end.status;
  file.exists = end.exists;
  return 0;
}

namespace {

// An open refused by what stands at the name now, if that was swapped in since the walk:
// a link (which O_NOFOLLOW refuses) may not be opened, and a FIFO or a socket (which
// O_NONBLOCK refuses as "no such device") is named for what it is.
int WhatWasThere(const ResolvedFile& file, int error) {
  if (error != ELOOP && error != ENXIO && error != ENODEV && error != EWOULDBLOCK) return error;
  struct stat there;
  if (StepStat(file.directory, file.name, there, false) != 0) return error == ELOOP ? EACCES : error;
  if (S_ISLNK(there.st_mode)) return EACCES;
  return S_ISREG(there.st_mode) ? error : NotOrdinaryFileError(there.st_mode);
}

}  // namespace

int OpenResolved(const ResolvedFile& file, int flags, int& descriptor, struct stat& status) {
  descriptor = -1;
  if (!file.exists) return ENOENT;
  if (!S_ISREG(file.status.st_mode)) return NotOrdinaryFileError(file.status.st_mode);
  const int error = StepOpen(FileStep::Open, file.directory, file.name, flags | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW, 0,
                             descriptor);
  if (error) return WhatWasThere(file, error);
  int failed = fstat(descriptor, &status) == 0 ? 0 : errno;
  if (!failed && !S_ISREG(status.st_mode)) failed = NotOrdinaryFileError(status.st_mode);
  if (!failed) return 0;
  close(descriptor);
  descriptor = -1;
  return failed;
}
