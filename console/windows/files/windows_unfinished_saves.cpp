// The leftovers of killed saves on Windows: hidden new files of the name's pattern beside the
// file, of the user's own, that no running save holds (a save shares its new file with no
// one, so the removal of one still held fails and leaves it).
#include <cwchar>

#include "files/new_names.h"
#include "files/unfinished_saves.h"
#include "files/windows_paths.h"

void RemoveUnfinishedSaves(const char* name) {
  TargetFile target;
  if (FindTarget(name, target) != 0) return;
  char finalName[FileNameCapacity + 1];
  Narrow(target.name, finalName, sizeof finalName);
  WidePath pattern;
  if (std::wcslen(target.directory.text) + 4 >= FilePathCapacity) return;
  std::swprintf(pattern.text, FilePathCapacity, L"%ls\\.*", target.directory.text);
  if (StepFailure(FileStep::Cleanup) != 0) return;
  WIN32_FIND_DATAW entry;
  const HANDLE search = FindFirstFileW(pattern.text, &entry);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    char narrow[FileNameCapacity + 1];
    Narrow(entry.cFileName, narrow, sizeof narrow);
    if ((entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) ||
        !IsNewNameOf(narrow, finalName))
      continue;
    WidePath path;
    if (std::swprintf(path.text, FilePathCapacity, L"%ls\\%ls", target.directory.text, entry.cFileName) < 0) continue;
    if (OwnedByUserOrAdministrators(path.text)) DeleteFileW(path.text);
  } while (FindNextFileW(search, &entry));
  FindClose(search);
}
