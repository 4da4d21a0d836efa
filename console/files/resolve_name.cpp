/*
 * Turns a name into an open directory and an entry in it, then walks symbolic links one at a time.
 * ResolveName comes first, FollowLinks works on its own copy of the directory descriptor, and
 * OpenResolved opens the result. Both Resolved values own a descriptor, so each needs its own
 * CloseResolved, also after a failure.
 */
#include "files/resolve_name.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "files/file_steps.h"
#include "files/link_rule.h"

namespace {

// Links followed before a name counts as a loop, as the kernel counts them.
constexpr int MaximumLinks = 40;

bool CopyName(char (&to)[FileNameCapacity + 1], const char* from) {
  const size_t length = std::strlen(from);
  if (length > FileNameCapacity) return false;
  std::memcpy(to, from, length + 1);
  return true;
}

// Moves target from a link to what its text names: the directory part opened from the
// link's own directory, the last part the entry.
int StepThroughLink(Resolved& target) {
  // A link text of ../a/b opens ../a and leaves b as the entry; a plain b stays in the same
  // directory.
  char text[FilePathCapacity + 1];
  const ssize_t length = readlinkat(target.directory, target.entry.name, text, FilePathCapacity);
  if (length < 0) return errno;
  // readlinkat cuts a long text silently, so a full buffer counts as too long.
  if (length >= FilePathCapacity) return ENAMETOOLONG;
  text[length] = 0;
  char* slash = std::strrchr(text, '/');
  if (!CopyName(target.entry.name, slash ? slash + 1 : text)) return ENAMETOOLONG;
  if (target.entry.name[0] == 0) return EISDIR;  // "name/" means a directory
  if (!slash) return 0;
  const char* part = text;
  // For /b, cutting at the slash would leave an empty directory part.
  if (slash == text) part = "/";
  else *slash = 0;
  int directory = -1;
  const int opened = StepOpen(FileStep::Search, target.directory, part, O_RDONLY | O_DIRECTORY, 0, directory);
  // A missing directory must not look like a missing file: ENOTDIR gives error 3, ENOENT gives 2.
  if (opened) return opened == ENOENT ? ENOTDIR : opened;
  // The old directory is closed only now, since the new one was opened relative to it.
  CloseDirectory(target.directory);
  target.directory = directory;
  return 0;
}

}  // namespace

int ResolveName(const char* name, Resolved& resolved) {
  const char* last = nullptr;
  if (const int error = OpenDirectoryOf(name, resolved.directory, last)) return error;
  if (const int error = SearchDirectory(resolved.directory, last, false, resolved.entry)) return error;
  if (resolved.entry.kind != EntryKind::None) return 0;
  // Nothing follows the last slash, so the name means a directory.
  if (last[0] == 0) return EISDIR;
  return CopyName(resolved.entry.name, last) ? 0 : ENAMETOOLONG;
}

int FollowLinks(const Resolved& from, Resolved& target, struct stat& status, bool& exists) {
  exists = false;
  target.entry = from.entry;
  target.directory = fcntl(from.directory, F_DUPFD_CLOEXEC, 0);
  if (target.directory < 0) return errno;
  // Forty links may be followed and the next name examined; if that is a link too, the result is
  // ELOOP.
  for (int hops = 0; hops <= MaximumLinks; ++hops) {
    const int error = StepStat(target.directory, target.entry.name, status, false);
    // Success with exists false: target then names the place where the file would be.
    if (error == ENOENT) return 0;
    if (error) return error;
    exists = true;
    if (!S_ISLNK(status.st_mode)) return 0;
    if (!LinkMayBeFollowed(target.directory, status)) return EACCES;
    // The status read was the link's own; the entry it leads to has not been looked at yet.
    exists = false;
    if (const int stepped = StepThroughLink(target)) return stepped;
  }
  return ELOOP;
}

int OpenResolved(const Resolved& target, int flags, int& descriptor, struct stat& status) {
  const int error = StepOpen(FileStep::Open, target.directory, target.entry.name,
                             flags | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW, 0, descriptor);
  // With O_NOFOLLOW, ELOOP means that the entry itself is now a link.
  if (error) return error == ELOOP ? EACCES : error;
  if (fstat(descriptor, &status) == 0) return 0;
  const int failed = errno;
  close(descriptor);
  descriptor = -1;
  return failed;
}

void CloseResolved(Resolved& resolved) {
  CloseDirectory(resolved.directory);
  resolved.directory = -1;
}
