#include "files/unfinished_saves.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/new_names.h"
#include "files/resolve_name.h"

namespace {

// A leftover of the user running this (never another user's file, whatever its name)
// whose lock can be taken is removed, if the name still is that file.
void RemoveIfUnheld(int directory, const char* name) {
  const int descriptor = openat(directory, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) return;
  struct stat held;
  struct stat named;
  if (fstat(descriptor, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == geteuid() && flock(descriptor, LOCK_EX | LOCK_NB) == 0 &&
      fstatat(directory, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == held.st_dev &&
      named.st_ino == held.st_ino)
    unlinkat(directory, name, 0);
  close(descriptor);
}

}  // namespace

void RemoveUnfinishedSaves(const char* name) {
  // Where a save of that name puts its new files: beside the file a link leads to.
  ResolvedFile found;
  if (ResolveFile(name, found) != 0) return;
  VisitEntries(
      found.directory,
      [](void* context, const char* entry, uint8_t type) {
        const ResolvedFile& where = *static_cast<const ResolvedFile*>(context);
        if ((type == DT_REG || type == DT_UNKNOWN) && IsNewNameOf(entry, where.name))
          RemoveIfUnheld(where.directory, entry);
        return false;
      },
      &found, FileStep::Cleanup);
}
