// Finding the entry a name means on Windows (see files/directory_search.h), for the presence
// test: the directory's entries, matched with A to Z and a to z taken as equal and * and ?
// as wildcards, as on Linux.  The system's own wildcards are not used: they also match the
// short 8.3 names.  A directory is the C library's descriptor of its handle.
#include <cstring>
#include <cwchar>

#include "files/directory_search.h"
#include "files/windows_paths.h"
#include "helpers.h"

namespace {

// Characters from 128 up are compared as they are. The test guards the narrowing cast, which would
// cut 0x141 to 0x41 and make that letter an A.
wchar_t Folded(wchar_t c) { return c < 128 ? static_cast<wchar_t>(UpperCase(static_cast<uint8_t>(c))) : c; }

// On a mismatch it goes back to the latest * and lets that take one character more. For *ab
// against aab, the b fails on the second a, so ab is tried again from there and matches. The dot
// is a plain character here, so *.* does not match a name without one.
bool Matches(const wchar_t* pattern, const wchar_t* name, bool wildcards) {
  const wchar_t* starPattern = nullptr;
  const wchar_t* starName = nullptr;
  while (*name) {
    if (wildcards && *pattern == L'*') {
      starPattern = ++pattern;
      starName = name;
    } else if ((wildcards && *pattern == L'?') || (*pattern && Folded(*pattern) == Folded(*name))) {
      ++pattern;
      ++name;
    } else if (starPattern != nullptr) {
      pattern = starPattern;
      name = ++starName;
    } else {
      return false;
    }
  }
  while (wildcards && *pattern == L'*') ++pattern;
  return *pattern == 0;
}

}  // namespace

int OpenDirectoryOf(const char* path, int& directory, const char*& lastComponent) {
  lastComponent = path;
  // A colon separates only as the second character, so C:name splits into C: and name. A path
  // ending in a separator leaves lastComponent empty.
  for (const char* at = path; *at; ++at)
    if (*at == '\\' || *at == '/' || (*at == ':' && at == path + 1)) lastComponent = at + 1;
  char part[FilePathCapacity + 1];
  const size_t length = static_cast<size_t>(lastComponent - path);
  if (length > FilePathCapacity) return ERROR_PATH_NOT_FOUND;
  std::memcpy(part, path, length);
  part[length] = 0;
  if (length == 0) std::strcpy(part, ".");
  WidePath wide;
  if (const int error = Widen(part, wide)) return error;
  if (const int failure = StepFailure(FileStep::Search)) return failure;
  const HANDLE handle = CreateFileW(wide.text, FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // A missing directory is reported as a path error, so it is not taken for a missing file.
    return error == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : static_cast<int>(error);
  }
  return AdoptHandle(handle, directory);
}

// Returns 0 also when nothing matches; the caller has to look at found.kind.
int SearchDirectory(int directory, const char* pattern, bool wildcards, FoundEntry& found) {
  found = FoundEntry{};
  WidePath all;
  // Two characters are held back for the \* appended below.
  const DWORD length = GetFinalPathNameByHandleW(HandleOf(directory), all.text, FilePathCapacity - 2, 0);
  if (length == 0 || length >= FilePathCapacity - 2) return length == 0 ? static_cast<int>(GetLastError()) : 206;
  std::wcscat(all.text, L"\\*");
  WidePath wanted;
  if (const int error = Widen(pattern, wanted)) return error;
  WIN32_FIND_DATAW entry;
  const HANDLE search = FindFirstFileExW(all.text, FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND ? 0 : static_cast<int>(error);
  }
  bool exact = false;
  do {
    const wchar_t* name = entry.cFileName;
    // The continue goes to the loop's condition, so the next entry is still fetched. Other names
    // starting with a dot are passed over only in a wildcard search.
    if ((wildcards && name[0] == L'.') || std::wcscmp(name, L".") == 0 || std::wcscmp(name, L"..") == 0) continue;
    if (!Matches(wanted.text, name, wildcards)) continue;
    const bool ordinary = (entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
    const EntryKind kind = ordinary ? EntryKind::Ordinary : EntryKind::Other;
    char narrow[FileNameCapacity + 1];
    Narrow(name, narrow, sizeof narrow);
    // An ordinary file wins: the one spelled exactly, else the first in byte order.
    const bool spelledExactly = std::wcscmp(name, wanted.text) == 0;
    // Wanting readme, README beats Readme because E sorts before e, but an ordinary readme, once
    // found, is not displaced.
    const bool better = found.kind == EntryKind::None || (kind == EntryKind::Ordinary && found.kind != kind) ||
                        (kind == found.kind && !exact && (spelledExactly || std::strcmp(narrow, found.name) < 0));
    if (better) {
      found.kind = kind;
      std::memcpy(found.name, narrow, sizeof found.name);
      exact = spelledExactly && kind == EntryKind::Ordinary;
    }
  } while (!(wildcards && found.kind == EntryKind::Ordinary) && FindNextFileW(search, &entry));
  // Read before FindClose can change it. When a wildcard match ends the loop early the value is
  // stale, so an ordinary find counts as success whatever it says.
  const DWORD error = GetLastError();
  FindClose(search);
  return error == ERROR_NO_MORE_FILES || error == 0 || found.kind == EntryKind::Ordinary ? 0 : static_cast<int>(error);
}

void CloseDirectory(int directory) {
  int descriptor = directory;
  CloseDescriptor(descriptor);
}
