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

EntryKind KindOf(int directory, const char* name, uint8_t type) {
  if (type == DT_REG) return EntryKind::Ordinary;
  if (type != DT_LNK && type != DT_UNKNOWN) return EntryKind::Other;
  // Where it leads, walked as every operation walks it.
  WalkEnd end;
  const int error = WalkFromEntry(directory, name, end);
  CloseDirectory(end.directory);
  // A link that may not be followed, here or further on, is a file that may not be opened.
  if (error == EACCES) return EntryKind::Ordinary;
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
  const int error = StepOpen(FileStep::Search, AT_FDCWD, part, O_RDONLY | O_DIRECTORY, 0, directory);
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

int SearchDirectory(int directory, const char* pattern, bool wildcards, FoundEntry& found) {
  found = FoundEntry{};
  struct Search {
    int directory;
    const char* pattern;
    bool wildcards;
    FoundEntry& found;
  } search{directory, pattern, wildcards, found};
  return VisitEntries(
      directory,
      [](void* context, const char* name, uint8_t type) {
        Search& s = *static_cast<Search*>(context);
        if (s.wildcards && name[0] == '.') return false;
        if (!EntryNameMatches(s.pattern, name, s.wildcards)) return false;
        const EntryKind kind = KindOf(s.directory, name, type);
        if (!Preferred(kind, name, s.found, s.pattern)) return false;
        s.found.kind = kind;
        const size_t length = std::min(std::strlen(name), static_cast<size_t>(FileNameCapacity));
        std::memcpy(s.found.name, name, length);
        s.found.name[length] = 0;
        return s.wildcards && kind == EntryKind::Ordinary;
      },
      &search);
}

void CloseDirectory(int directory) {
  if (directory >= 0) close(directory);
}
