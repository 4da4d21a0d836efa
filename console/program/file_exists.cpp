#include "file_exists.h"

#include <cstring>

#include "files/directory_search.h"

namespace {
// Only this much of a name is looked at.
constexpr int NameLimit = 79;
}  // namespace

bool FileExists(const ShortString& name, FileResult& result) {
  char path[NameLimit + 1];
  const int length = name.length < NameLimit ? name.length : NameLimit;
  std::memcpy(path, name.bytes, static_cast<size_t>(length));
  path[length] = 0;
  // A code 0 in the name ends it, as it would end the name handed to the system.
  int directory = -1;
  const char* pattern = nullptr;
  result = {};
  if (const int error = OpenDirectoryOf(path, directory, pattern)) {
    result = FileResultOf(error, false);
    return false;
  }
  FoundEntry found;
  const int error = pattern[0] != 0 ? SearchDirectory(directory, pattern, true, found) : 0;
  CloseDirectory(directory);
  result = FileResultOf(error, false);
  return !error && found.kind == EntryKind::Ordinary;
}

bool FileExists(const ShortString& name) {
  FileResult result;
  return FileExists(name, result);
}

bool FileExists(const ShortString& name, const IoSite& site) {
  FileResult result;
  const bool present = FileExists(name, result);
  CheckIo(result, site);
  return present;
}
