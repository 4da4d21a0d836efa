// The file presence test on Windows: the entries of the name's directory, matched with
// A to Z and a to z taken as equal and * and ? as wildcards, as on Linux; the system's own
// wildcards are not used, since they also match the short 8.3 names.
#include <cwchar>

#include "file_exists.h"
#include "files/windows_paths.h"
#include "helpers.h"

namespace {

constexpr int NameLimit = 79;

wchar_t Folded(wchar_t c) { return c < 128 ? static_cast<wchar_t>(UpperCase(static_cast<uint8_t>(c))) : c; }

bool Matches(const wchar_t* pattern, const wchar_t* name) {
  const wchar_t* starPattern = nullptr;
  const wchar_t* starName = nullptr;
  while (*name) {
    if (*pattern == L'*') {
      starPattern = ++pattern;
      starName = name;
    } else if (*pattern == L'?' || (*pattern && Folded(*pattern) == Folded(*name))) {
      ++pattern;
      ++name;
    } else if (starPattern != nullptr) {
      pattern = starPattern;
      name = ++starName;
    } else {
      return false;
    }
  }
  while (*pattern == L'*') ++pattern;
  return *pattern == 0;
}

}  // namespace

bool FileExists(const ShortString& name) {
  char given[NameLimit + 1];
  const int length = name.length < NameLimit ? name.length : NameLimit;
  for (int i = 0; i < length; ++i) given[i] = static_cast<char>(name[i]);
  given[length] = 0;
  WidePath path;
  if (given[0] == 0 || Widen(given, path) != 0) return false;
  // The directory part, and the pattern after it.
  wchar_t* last = path.text;
  for (wchar_t* at = path.text; *at; ++at)
    if (*at == L'\\' || *at == L'/' || (*at == L':' && at == path.text + 1)) last = at + 1;
  if (*last == 0) return false;
  WidePath pattern;
  std::wcsncpy(pattern.text, last, FilePathCapacity);
  pattern.text[FilePathCapacity] = 0;
  *last = 0;
  WidePath all;
  if (std::swprintf(all.text, FilePathCapacity, L"%ls*", path.text) < 0) return false;
  WIN32_FIND_DATAW entry;
  const HANDLE search = FindFirstFileExW(all.text, FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return false;
  bool present = false;
  do {
    const bool hidden = entry.cFileName[0] == L'.';
    const bool ordinary = (entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
    present = !hidden && ordinary && Matches(pattern.text, entry.cFileName);
  } while (!present && FindNextFileW(search, &entry));
  FindClose(search);
  return present;
}
