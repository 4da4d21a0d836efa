// The file layer's routines on Windows (see files/file_system.h): names ignore case in the
// system itself, so a name is opened as it is given.
#include "files/file_system.h"

#include <cstdio>

#include "files/file_errors.h"
#include "files/file_save.h"
#include "files/windows_file_errors.h"
#include "files/windows_paths.h"
#include "process/process_signals.h"

namespace {

constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

int OrdinaryFileError(const TargetFile& target) {
  if (!target.exists) return ERROR_FILE_NOT_FOUND;
  if (target.attributes & FILE_ATTRIBUTE_DIRECTORY) return EntryIsDirectory;
  if (target.attributes & FILE_ATTRIBUTE_DEVICE) return EntryIsDevice;
  return 0;
}

int OpenForReading(FileHandle& file, const char* name) {
  TargetFile target;
  if (const int error = FindTarget(name, target)) return error;
  if (const int error = OrdinaryFileError(target)) return error;
  if (const int failure = StepFailure(FileStep::Open)) return failure;
  const HANDLE handle = CreateFileW(target.path.text, GENERIC_READ, ShareAll, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return static_cast<int>(GetLastError());
  return AdoptHandle(handle, file.descriptor);
}

int Erase(const char* name) {
  WidePath given;
  if (const int error = Widen(name, given)) return error;
  if (const int failure = StepFailure(FileStep::Search)) return failure;
  const DWORD attributes = GetFileAttributesW(given.text);
  if (attributes == INVALID_FILE_ATTRIBUTES) return static_cast<int>(GetLastError());
  // The entry itself goes, never what a link points to; a link of another owner is a
  // file that may not be touched at all.
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) && !OwnedByUserOrAdministrators(given.text))
    return ReparsePointRefused;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return EntryIsDirectory;
  if (attributes & FILE_ATTRIBUTE_READONLY) return FileIsReadOnly;
  return Step(FileStep::Unlink, [&] { return DeleteFileW(given.text); });
}

// A file that the name still leads to: the same volume and file index.
bool SameFile(HANDLE held, const char* name) {
  TargetFile target;
  if (FindTarget(name, target) != 0 || !target.exists) return false;
  const HANDLE now = CreateFileW(target.path.text, 0, ShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
  if (now == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION a;
  BY_HANDLE_FILE_INFORMATION b;
  const bool same = GetFileInformationByHandle(held, &a) && GetFileInformationByHandle(now, &b) &&
                    a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
                    a.nFileIndexLow == b.nFileIndexLow;
  CloseHandle(now);
  return same;
}

// The update lock of the file the name leads to, held on a handle of its own until the
// process ends; after a save the usual way the name leads to a new file, whose lock is
// then the one taken.  Where no file is there is nothing to lock: a save then puts its
// file in only where still none is.
int LockFile(UpdateLock& lock, const char* name) {
  for (int tries = 0; tries < 8; ++tries) {
    TargetFile target;
    if (const int error = FindTarget(name, target)) return error;
    if (!target.exists) return 0;
    if (const int error = OrdinaryFileError(target)) return error;
    const HANDLE handle = CreateFileW(target.path.text, GENERIC_READ, ShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return static_cast<int>(GetLastError());
    if (const int error = LockWithin(handle, LockRange::Update)) {
      CloseHandle(handle);
      return error;
    }
    if (SameFile(handle, name)) return AdoptHandle(handle, lock.descriptor);
    CloseHandle(handle);
  }
  return HeldByAnotherSave;
}

}  // namespace

FileResult OpenFileForReading(FileHandle& file, const char* name) {
  file = FileHandle{};
  return FileResultOf(OpenForReading(file, name), false);
}

FileResult CreateFile(FileHandle& file, const char* name) {
  file = FileHandle{};
  return FileResultOf(CreateForSaving(file, name), true);
}

FileResult CreateFileWhereNone(FileHandle& file, const char* name, bool& alreadyThere) {
  file = FileHandle{};
  return FileResultOf(CreateWhereNone(file, name, alreadyThere), true);
}

FileResult ReadFile(FileHandle& file, uint8_t* buffer, int capacity, int& count) {
  count = 0;
  if (file.descriptor < 0 || file.use != FileUse::Reading) return FileResultOf(ERROR_INVALID_HANDLE, false);
  if (capacity <= 0) return {};
  ActBetweenSteps();
  DWORD got = 0;
  const int error = Step(FileStep::Read, [&] {
    return ::ReadFile(HandleOf(file.descriptor), buffer, static_cast<DWORD>(capacity), &got, nullptr);
  });
  count = error ? 0 : static_cast<int>(got);
  return FileResultOf(error, false);
}

FileResult WriteFile(FileHandle& file, const uint8_t* bytes, int count) {
  if (file.descriptor < 0 || file.use == FileUse::Reading) return FileResultOf(ERROR_INVALID_HANDLE, true);
  return FileResultOf(WriteForSaving(file, bytes, count), true);
}

FileResult CloseFile(FileHandle& file) {
  if (file.descriptor < 0) return FileResultOf(ERROR_INVALID_HANDLE, false);
  if (file.use != FileUse::Reading) return FileResultOf(CloseSaved(file), true);
  const int error = StepFailure(FileStep::Close);
  CloseDescriptor(file.descriptor);
  return FileResultOf(error, false);
}

FileResult EraseFile(const char* name) { return FileResultOf(Erase(name), true); }

FileResult LockUpdate(UpdateLock& lock, const char* name) { return FileResultOf(LockFile(lock, name), true); }

FileResult WriteStandardOutput(const uint8_t* bytes, int count) {
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  while (count > 0) {
    DWORD written = 0;
    if (!::WriteFile(output, bytes, static_cast<DWORD>(count), &written, nullptr))
      return FileResultOf(static_cast<int>(GetLastError()), true);
    if (written == 0) return FileResultOf(ERROR_DISK_FULL, true);
    bytes += written;
    count -= static_cast<int>(written);
  }
  return {};
}

FileResult EnterDirectory(const char* path) {
  WidePath wide;
  if (const int error = Widen(path, wide)) return FileResultOf(error, false);
  return FileResultOf(SetCurrentDirectoryW(wide.text) ? 0 : static_cast<int>(GetLastError()), false);
}

SpelledName NameAsSpelled(const char* name) {
  SpelledName spelled;
  std::snprintf(spelled.text, sizeof spelled.text, "%s", name);
  WidePath given;
  if (Widen(name, given) != 0) return spelled;
  WIN32_FIND_DATAW entry;
  const HANDLE found = FindFirstFileW(given.text, &entry);
  if (found == INVALID_HANDLE_VALUE) return spelled;
  FindClose(found);
  // The directory part as given, the entry as the directory spells it.
  int last = 0;
  for (int i = 0; name[i]; ++i)
    if (name[i] == '\\' || name[i] == '/' || (name[i] == ':' && i == 1)) last = i + 1;
  char entryName[FileNameCapacity + 1];
  Narrow(entry.cFileName, entryName, sizeof entryName);
  std::snprintf(spelled.text, sizeof spelled.text, "%.*s%s", last, name, entryName);
  return spelled;
}
