#include "file_exists.h"

#include <cstring>

#include "files/directory_search.h"

namespace {
// Only this much of a name is looked at.
constexpr int NameLimit = 79;
}  // namespace

bool FileExists(const ShortString& name) {
  char path[NameLimit + 1];
  const int length = name.length < NameLimit ? name.length : NameLimit;
  std::memcpy(path, name.bytes, static_cast<size_t>(length));
  path[length] = 0;
  // A code 0 in the name ends it, as it would end the name handed to the system.
  int directory = -1;
  const char* pattern = nullptr;
  if (OpenDirectoryOf(path, directory, pattern) != 0) return false;
  FoundEntry found;
  const bool present = pattern[0] != 0 && SearchDirectory(directory, pattern, true, found) == 0 &&
                       found.kind == EntryKind::Ordinary;
  CloseDirectory(directory);
  return present;
}
