// Saves on Windows (see files/file_save.h).  The usual way: a hidden new file beside the old
// one, written, flushed, and put over it with ReplaceFileW, which keeps the old file's
// security descriptor, attributes and streams.  Where nothing was, the new file goes in with
// MoveFileExW without replacing: a file that appeared meanwhile is the one kept.  A file with
// more than one hard link, or in a directory that refuses a new file, is written over in
// place, with its old bytes put back when a step fails.
//
// The handle's fields on Windows: descriptor, the file written (the new one, or the old one
// in place); directory, the directory's handle, held so that it stays where it is;
// onlyWhereNone, the defaults' save, which never replaces a file.
#include <cstring>
#include <cwchar>

#include "files/file_errors.h"
#include "files/file_save.h"
#include "files/new_names.h"
#include "files/windows_file_errors.h"
#include "files/windows_paths.h"
#include "process/process_signals.h"

namespace {

constexpr int NewNameTries = 16;
constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The full path of an entry of the save's directory.
int PathIn(const FileHandle& file, const char* name, WidePath& path) {
  const DWORD length = GetFinalPathNameByHandleW(HandleOf(file.directory), path.text, FilePathCapacity, 0);
  if (length == 0) return static_cast<int>(GetLastError());
  WidePath last;
  if (const int error = Widen(name, last)) return error;
  if (length + 1 + std::wcslen(last.text) >= FilePathCapacity) return ERROR_PATH_NOT_FOUND;
  std::wcscat(path.text, L"\\");
  std::wcscat(path.text, last.text);
  return 0;
}

void DropNewFile(FileHandle& file) {
  if (file.use == FileUse::NewFile) CloseDescriptor(file.descriptor);
  if (file.newName[0]) {
    WidePath path;
    if (PathIn(file, file.newName, path) == 0) DeleteFileW(path.text);
  }
  file.newName[0] = 0;
}

void EndSave(FileHandle& file) {
  DropNewFile(file);
  CloseDescriptor(file.descriptor);
  CloseDescriptor(file.directory);
  ReleaseEndingSignals();
}

// Created exclusively and shared with no one while it lives: a cleanup cannot remove it,
// and nothing else opens it.
int CreateNewFile(FileHandle& file) {
  for (int tries = 0;; ++tries) {
    MakeNewName(file.newName, file.finalName);
    WidePath path;
    int error = PathIn(file, file.newName, path);
    if (!error) error = StepFailure(FileStep::CreateTemp);
    HANDLE handle = INVALID_HANDLE_VALUE;
    if (!error) {
      handle = CreateFileW(path.text, GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
      if (handle == INVALID_HANDLE_VALUE) error = static_cast<int>(GetLastError());
    }
    if (!error) return AdoptHandle(handle, file.descriptor);
    if ((error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) || tries == NewNameTries) {
      file.newName[0] = 0;
      return error;
    }
  }
}

int OpenDirectory(FileHandle& file, const TargetFile& target) {
  if (const int failure = StepFailure(FileStep::Search)) return failure;
  const HANDLE directory = CreateFileW(target.directory.text, FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (directory == INVALID_HANDLE_VALUE) return static_cast<int>(GetLastError());
  return AdoptHandle(directory, file.directory);
}

// Written over at the close, under the in-place lock: two saves in place never mix.
int StartInPlace(FileHandle& file, HANDLE old) {
  DropNewFile(file);
  file.use = FileUse::InPlace;
  if (const int error = AdoptHandle(old, file.descriptor)) return error;
  return LockWithin(old, LockRange::InPlace);
}

int ReplaceOldFile(FileHandle& file, const TargetFile& target) {
  if (target.attributes & FILE_ATTRIBUTE_DIRECTORY) return EntryIsDirectory;
  if (target.attributes & FILE_ATTRIBUTE_DEVICE) return EntryIsDevice;
  if (target.attributes & FILE_ATTRIBUTE_READONLY) return FileIsReadOnly;
  if (const int failure = StepFailure(FileStep::Open)) return failure;
  // Opened for writing: in place it is written over; the usual way it shows that it may be.
  const HANDLE old = CreateFileW(target.path.text, GENERIC_READ | GENERIC_WRITE, ShareAll, nullptr, OPEN_EXISTING,
                                 0, nullptr);
  if (old == INVALID_HANDLE_VALUE) return static_cast<int>(GetLastError());
  BY_HANDLE_FILE_INFORMATION facts;
  if (!GetFileInformationByHandle(old, &facts)) {
    const int error = static_cast<int>(GetLastError());
    CloseHandle(old);
    return error;
  }
  if (facts.nNumberOfLinks > 1) return StartInPlace(file, old);
  const int error = CreateNewFile(file);
  if (error == ERROR_ACCESS_DENIED) return StartInPlace(file, old);
  CloseHandle(old);
  return error;
}

// Where the name leads now: for the defaults' save, an ordinary file there (alreadyThere)
// ends it before anything is made.
int StartSave(FileHandle& file, const char* name, bool& alreadyThere) {
  TargetFile target;
  if (const int error = FindTarget(name, target)) return error;
  if (file.onlyWhereNone && target.exists &&
      !(target.attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE))) {
    alreadyThere = true;
    return 0;
  }
  Narrow(target.name, file.finalName, sizeof file.finalName);
  if (const int error = OpenDirectory(file, target)) return error;
  file.use = FileUse::NewFile;
  if (!target.exists) return CreateNewFile(file);
  return ReplaceOldFile(file, target);
}

int Start(FileHandle& file, const char* name, bool& alreadyThere) {
  HoldEndingSignals();
  alreadyThere = false;
  const int error = StartSave(file, name, alreadyThere);
  if (error || alreadyThere) EndSave(file);
  return error;
}

int WriteAllTo(HANDLE handle, const uint8_t* bytes, DWORD count) {
  while (count > 0) {
    DWORD written = 0;
    if (const int error = Step(FileStep::Write, [&] { return ::WriteFile(handle, bytes, count, &written, nullptr); }))
      return error;
    if (written == 0) return ERROR_DISK_FULL;
    bytes += written;
    count -= written;
  }
  return 0;
}

int WriteAt(HANDLE handle, LONGLONG offset, const uint8_t* bytes, DWORD count) {
  LARGE_INTEGER place;
  place.QuadPart = offset;
  if (!SetFilePointerEx(handle, place, nullptr, FILE_BEGIN)) return static_cast<int>(GetLastError());
  return WriteAllTo(handle, bytes, count);
}

int CutAt(HANDLE handle, LONGLONG length) {
  LARGE_INTEGER place;
  place.QuadPart = length;
  if (const int failure = StepFailure(FileStep::Truncate)) return failure;
  if (!SetFilePointerEx(handle, place, nullptr, FILE_BEGIN) || !SetEndOfFile(handle))
    return static_cast<int>(GetLastError());
  return 0;
}

// The part past the old end first (a full disk fails before anything old is touched), then
// the old content overwritten from the start, then the cut; a failure puts back the bytes
// overwritten and the old length.
int WriteOver(FileHandle& file) {
  const HANDLE handle = HandleOf(file.descriptor);
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(handle, &size)) return static_cast<int>(GetLastError());
  const LONGLONG oldLength = size.QuadPart;
  const auto newLength = static_cast<LONGLONG>(file.pendingLength);
  const DWORD shared = static_cast<DWORD>(oldLength < newLength ? oldLength : newLength);
  uint8_t before[InPlaceCapacity];
  DWORD got = 0;
  if (!SetFilePointerEx(handle, LARGE_INTEGER{}, nullptr, FILE_BEGIN) ||
      !::ReadFile(handle, before, shared, &got, nullptr) || got != shared)
    return static_cast<int>(GetLastError());
  int error = 0;
  if (newLength > oldLength)
    error = WriteAt(handle, oldLength, file.pending + shared, static_cast<DWORD>(newLength - oldLength));
  if (!error) error = WriteAt(handle, 0, file.pending, shared);
  if (!error && newLength < oldLength) error = CutAt(handle, newLength);
  if (error) {
    WriteAt(handle, 0, before, shared);
    CutAt(handle, oldLength);
    FlushFileBuffers(handle);
    return error;
  }
  return Step(FileStep::Fsync, [&] { return FlushFileBuffers(handle); });
}

// The new file, flushed and closed, takes the old name: over the file there now, or where
// none is without replacing anything (a file of the defaults' save that came meanwhile
// is the one kept; for any other save, the one replaced).
int PutInPlace(FileHandle& file) {
  int error = Step(FileStep::Fsync, [&] { return FlushFileBuffers(HandleOf(file.descriptor)); });
  CloseDescriptor(file.descriptor);
  WidePath made;
  WidePath final;
  if (!error) error = PathIn(file, file.newName, made);
  if (!error) error = PathIn(file, file.finalName, final);
  if (error) return error;
  if (file.onlyWhereNone || GetFileAttributesW(final.text) == INVALID_FILE_ATTRIBUTES) {
    SetFileAttributesW(made.text, FILE_ATTRIBUTE_NORMAL);  // hidden as a new file; in its place it is not
    error = Step(FileStep::Link, [&] { return MoveFileExW(made.text, final.text, MOVEFILE_WRITE_THROUGH); });
    const bool cameMeanwhile = error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS;
    if (cameMeanwhile && file.onlyWhereNone) return 0;  // the new one goes
    if (!cameMeanwhile) {
      if (!error) file.newName[0] = 0;
      return error;
    }
  }
  // The old file's attributes, not the new file's hidden one: ReplaceFileW gives the old ones
  // on Windows, and wine's keeps the new file's.
  const DWORD old = GetFileAttributesW(final.text);
  constexpr DWORD Settable = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED |
                             FILE_ATTRIBUTE_SYSTEM;
  SetFileAttributesW(made.text, old != INVALID_FILE_ATTRIBUTES && (old & Settable) ? old & Settable : FILE_ATTRIBUTE_NORMAL);
  error = Step(FileStep::Rename, [&] {
    return ReplaceFileW(final.text, made.text, nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr);
  });
  if (!error) file.newName[0] = 0;
  return error;
}

}  // namespace

int CreateForSaving(FileHandle& file, const char* name) {
  bool alreadyThere = false;
  return Start(file, name, alreadyThere);
}

int CreateWhereNone(FileHandle& file, const char* name, bool& alreadyThere) {
  file.onlyWhereNone = true;
  return Start(file, name, alreadyThere);
}

int WriteForSaving(FileHandle& file, const uint8_t* bytes, int count) {
  if (file.use == FileUse::InPlace) {
    if (count > InPlaceCapacity - file.pendingLength) {
      EndSave(file);
      return ERROR_DISK_FULL;
    }
    std::memcpy(file.pending + file.pendingLength, bytes, static_cast<size_t>(count));
    file.pendingLength += count;
    return 0;
  }
  const int error = WriteAllTo(HandleOf(file.descriptor), bytes, static_cast<DWORD>(count));
  if (error) EndSave(file);
  return error;
}

int CloseSaved(FileHandle& file) {
  const int error = file.use == FileUse::InPlace ? WriteOver(file) : PutInPlace(file);
  EndSave(file);
  return error;
}
