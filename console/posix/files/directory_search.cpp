#include "files/directory_search.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>

#include "files/file_steps.h"
#include "files/link_walk.h"
#include "helpers.h"

namespace {

bool SameIgnoringCase(char a, char b) {
  return UpperCase(static_cast<uint8_t>(a)) == UpperCase(static_cast<uint8_t>(b));
}

bool IsDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

// What a walk's failure says of the entry: that it leads to no file (a link that leads
// nowhere, into a loop or to a directory), or that the look itself failed (0).
bool LeadsToNoFile(int error) {
  return error == ENOENT || error == ENOTDIR || error == ELOOP || error == ENAMETOOLONG || error == EISDIR;
}

// The kind of an entry, or (failed set) the errno value of a look that failed: too many
// open files, an I/O error, which never count as "no file".
EntryKind KindOf(int directory, const char* name, uint8_t type, int& failed) {
  failed = 0;
  if (type == DT_REG) return EntryKind::Ordinary;
  if (type != DT_LNK && type != DT_UNKNOWN) return EntryKind::Other;
  // Where it leads, walked as every operation walks it.
  WalkEnd end;
  const int error = WalkFromEntry(directory, name, end);
  CloseDirectory(end.directory);
  // A link that may not be followed, here or further on, is a file that may not be opened.
  if (error == EACCES) return EntryKind::Ordinary;
  if (error && !LeadsToNoFile(error)) failed = error;
  return !error && end.exists && S_ISREG(end.status.st_mode) ? EntryKind::Ordinary : EntryKind::Other;
}

// Whether a candidate is meant rather than the entry found so far.
bool Preferred(EntryKind kind, const char* name, const FoundEntry& found, const char* spelling) {
  if (found.kind == EntryKind::None) return true;
  if (kind != found.kind) return kind == EntryKind::Ordinary;
  if (kind == EntryKind::Ordinary) {
    if (std::strcmp(found.name, spelling) == 0) return false;
    if (std::strcmp(name, spelling) == 0) return true;
  }
  return std::strcmp(name, found.name) < 0;
}

}  // namespace

bool EntryNameMatches(const char* pattern, const char* name, bool wildcards) {
  // Iterative matching; on a mismatch the last * takes one more character.
  const char* starPattern = nullptr;
  const char* starName = nullptr;
  while (*name) {
    if (wildcards && *pattern == '*') {
      starPattern = ++pattern;
      starName = name;
    } else if ((wildcards && *pattern == '?') || (*pattern && SameIgnoringCase(*pattern, *name))) {
      ++pattern;
      ++name;
    } else if (starPattern) {
      pattern = starPattern;
      name = ++starName;
    } else {
      return false;
    }
  }
  while (wildcards && *pattern == '*') ++pattern;
  return *pattern == 0;
}

int OpenDirectoryOf(const char* path, int& directory, const char*& lastComponent) {
  directory = -1;
  const char* slash = std::strrchr(path, '/');
  lastComponent = slash ? slash + 1 : path;
  char part[FilePathCapacity + 1] = ".";
  if (slash) {
    // "/name" lies in the root directory; "a//b" in "a".
    const size_t length = slash == path ? 1 : static_cast<size_t>(slash - path);
    if (length > FilePathCapacity) return ENAMETOOLONG;
    std::memcpy(part, path, length);
    part[length] = 0;
  }
  int error = StepOpen(FileStep::Search, AT_FDCWD, part, O_RDONLY | O_DIRECTORY, 0, directory);
  // One that may be entered but not listed is searched by the names tried in it.
  if (error == EACCES) error = StepOpen(FileStep::Search, AT_FDCWD, part, O_PATH | O_DIRECTORY, 0, directory);
  return error == ENOENT ? ENOTDIR : error;
}

int VisitEntries(int directory, EntryVisitor visit, void* context, FileStep step) {
  // From the first entry, also on a descriptor that was read before (or shares with one).
  lseek(directory, 0, SEEK_SET);
  alignas(dirent64) char buffer[4096];
  for (;;) {
    size_t count = 0;
    if (const int error = StepReadDirectory(step, directory, buffer, sizeof buffer, count)) return error;
    if (count == 0) return 0;
    for (size_t at = 0; at < count;) {
      dirent64 entry;
      // Entries are packed at 8-byte steps, each no longer than its record.
      std::memcpy(&entry, buffer + at, std::min(sizeof entry, count - at));
      at += entry.d_reclen;
      if (IsDotOrDotDot(entry.d_name)) continue;
      if (visit(context, entry.d_name, entry.d_type)) return 0;
    }
  }
}

namespace {

struct Search {
  int directory;
  const char* pattern;
  bool wildcards;
  FoundEntry& found;
  int failed;  // a look that failed, which ends the search
};

// Weighs one entry that matches: true when the search is over.
bool Consider(Search& s, const char* name, uint8_t type) {
  const EntryKind kind = KindOf(s.directory, name, type, s.failed);
  if (s.failed) return true;
  if (!Preferred(kind, name, s.found, s.pattern)) return false;
  s.found.kind = kind;
  const size_t length = std::min(std::strlen(name), static_cast<size_t>(FileNameCapacity));
  std::memcpy(s.found.name, name, length);
  s.found.name[length] = 0;
  return s.wildcards && kind == EntryKind::Ordinary;
}

// A directory open only for lookups (O_PATH) cannot be listed: the pattern is tried as
// spelled, then in upper case, as DOS wrote its names.
bool Unlisted(int directory) {
  const int flags = fcntl(directory, F_GETFL);
  return flags >= 0 && (flags & O_PATH) != 0;
}

int TryNames(Search& s) {
  char upper[FileNameCapacity + 1];
  const size_t length = std::min(std::strlen(s.pattern), static_cast<size_t>(FileNameCapacity));
  for (size_t i = 0; i < length; ++i) upper[i] = static_cast<char>(UpperCase(static_cast<uint8_t>(s.pattern[i])));
  upper[length] = 0;
  for (const char* name : {s.pattern, static_cast<const char*>(upper)}) {
    if (name[0] == 0 || IsDotOrDotDot(name) || (s.wildcards && name[0] == '.')) continue;
    struct stat status;
    const int error = StepStat(s.directory, name, status, false);
    if (error == ENOENT) continue;
    if (error) return error;
    if (Consider(s, name, S_ISREG(status.st_mode) ? DT_REG : S_ISLNK(status.st_mode) ? DT_LNK : DT_UNKNOWN) ||
        s.found.kind == EntryKind::Ordinary)
      break;
  }
  return s.failed;
}

}  // namespace

int SearchDirectory(int directory, const char* pattern, bool wildcards, FoundEntry& found) {
  found = FoundEntry{};
  Search search{directory, pattern, wildcards, found, 0};
  if (Unlisted(directory)) return TryNames(search);
  const int error = VisitEntries(
      directory,
      [](void* context, const char* name, uint8_t type) {
        Search& s = *static_cast<Search*>(context);
        if (s.wildcards && name[0] == '.') return false;
        if (!EntryNameMatches(s.pattern, name, s.wildcards)) return false;
        return Consider(s, name, type);
      },
      &search);
  return error ? error : search.failed;
}

void CloseDirectory(int directory) {
  if (directory >= 0) close(directory);
}
