/*
 * Turns a name given to the file layer into a checked full path and supplies the handle, ownership
 * and lock helpers its routines share. FindTarget widens the name, makes it a full path, looks at
 * what is there, follows a reparse point only after the ownership check, and then splits the
 * result into directory and last component. LockWithin takes a one-byte lock on a handle that is
 * already open. Most routines return 0 or an error number, and a test can make the search and lock
 * steps fail through StepFailure.
 */
#include "files/windows_paths.h"

#include <aclapi.h>
#include <fcntl.h>
#include <io.h>
#include <sddl.h>

#include <cwchar>

#include "files/file_errors.h"
#include "files/file_lock.h"
#include "files/windows_file_errors.h"
#include "process/process_signals.h"

int Widen(const char* name, WidePath& path) {
  // The length -1 includes the closing zero in the conversion. A name too long for the buffer
  // fails and is not cut short.
  const int length = MultiByteToWideChar(CP_ACP, 0, name, -1, path.text, FilePathCapacity + 1);
  return length > 0 ? 0 : static_cast<int>(GetLastError());
}

void Narrow(const wchar_t* text, char* out, int capacity) {
  if (WideCharToMultiByte(CP_ACP, 0, text, -1, out, capacity, "?", nullptr) <= 0) out[0] = 0;
}

HANDLE HandleOf(int descriptor) {
  return descriptor < 0 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
}

// The handle changes hands either way: on success the descriptor owns it, on failure it is closed
// here. The caller must not close it again.
int AdoptHandle(HANDLE handle, int& descriptor) {
  descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY);
  if (descriptor >= 0) return 0;
  CloseHandle(handle);
  return ERROR_TOO_MANY_OPEN_FILES;
}

void CloseDescriptor(int& descriptor) {
  if (descriptor >= 0) _close(descriptor);
  descriptor = -1;
}

int StepFailure(FileStep step) { return TakeFileStepFailure(step); }


namespace {

bool IsUser(PSID owner) {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
  // TOKEN_USER is followed by the SID it points to, so the buffer has to be larger than the
  // structure and stay alive during the comparison.
  alignas(TOKEN_USER) unsigned char buffer[256];
  DWORD length = 0;
  const bool same = GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &length) &&
                    EqualSid(owner, reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid);
  CloseHandle(token);
  return same;
}

// The directory part of a full path, and where its last component begins.
void SplitPath(TargetFile& target) {
  wchar_t* last = std::wcsrchr(target.path.text, L'\\');
  target.name = last != nullptr ? last + 1 : target.path.text;
  const size_t length = last != nullptr ? static_cast<size_t>(last - target.path.text) : 0;
  std::wmemcpy(target.directory.text, target.path.text, length);
  target.directory.text[length] = 0;
  // A drive's root keeps its backslash ("C:\").
  if (length == 2 && target.directory.text[1] == L':') std::wcscat(target.directory.text, L"\\");
}

// A missing file is a valid answer, with exists false and result 0, since a save may create it. A
// missing folder and other errors are returned.
int LookAt(TargetFile& target) {
  if (const int failure = StepFailure(FileStep::Search)) return failure;
  target.attributes = GetFileAttributesW(target.path.text);
  target.exists = target.attributes != INVALID_FILE_ATTRIBUTES;
  if (target.exists) return 0;
  const DWORD error = GetLastError();
  return error == ERROR_FILE_NOT_FOUND ? 0 : static_cast<int>(error);
}

// Where a reparse point that may be followed leads, as the system finds it.
int FollowReparsePoint(TargetFile& target) {
  // Without FILE_FLAG_OPEN_REPARSE_POINT the system follows the link itself. Access 0 suffices to
  // ask for the path, and the backup flag allows directories to be opened.
  const HANDLE file = CreateFileW(target.path.text, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) return static_cast<int>(error);
    target.exists = false;  // a link that leads nowhere: a save creates nothing through it
    return ERROR_ACCESS_DENIED;
  }
  WidePath final;
  const DWORD length = GetFinalPathNameByHandleW(file, final.text, FilePathCapacity, FILE_NAME_NORMALIZED);
  CloseHandle(file);
  if (length == 0 || length >= FilePathCapacity) return length == 0 ? static_cast<int>(GetLastError()) : 206;
  target.path = final;
  return 0;
}

}  // namespace

bool OwnedByUserOrAdministrators(const wchar_t* path) {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  // Here the link itself is opened, so the owner read is the link's and not that of the file it
  // points to. If the owner cannot be read, the answer is no.
  const HANDLE entry = CreateFileW(path, READ_CONTROL, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS,
                                   nullptr);
  if (entry == INVALID_HANDLE_VALUE) return false;
  const bool read = GetSecurityInfo(entry, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                                    nullptr, &descriptor) == ERROR_SUCCESS;
  CloseHandle(entry);
  const bool allowed = read && owner != nullptr && (IsWellKnownSid(owner, WinBuiltinAdministratorsSid) || IsUser(owner));
  // The owner's SID lies inside the descriptor, so this is freed only after the comparisons.
  if (descriptor != nullptr) LocalFree(descriptor);
  return allowed;
}

int FindTarget(const char* name, TargetFile& target) {
  WidePath given;
  if (const int error = Widen(name, given)) return error;
  const DWORD length = GetFullPathNameW(given.text, FilePathCapacity, target.path.text, nullptr);
  if (length == 0) return static_cast<int>(GetLastError());
  if (length >= FilePathCapacity) return ERROR_PATH_NOT_FOUND;
  if (const int error = LookAt(target)) return error;
  if (target.exists && (target.attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    if (!OwnedByUserOrAdministrators(target.path.text)) return ReparsePointRefused;
    if (const int error = FollowReparsePoint(target)) return error;
    // The path is now the link's target, and exists and attributes still describe the link, so
    // they are read again.
    if (const int error = LookAt(target)) return error;
  }
  SplitPath(target);
  // The entry as it is spelled: a save puts its file under that name.
  WIN32_FIND_DATAW entry;
  const HANDLE found = target.exists ? FindFirstFileW(target.path.text, &entry) : INVALID_HANDLE_VALUE;
  if (found != INVALID_HANDLE_VALUE) {
    FindClose(found);
    // The spelling is written over the name inside path, so it must have the same length:
    // "tarnwick.cfg" becomes "TARNWICK.CFG". A short 8.3 name that finds a longer one stays as
    // given.
    if (std::wcslen(entry.cFileName) == std::wcslen(target.name))
      std::wmemcpy(const_cast<wchar_t*>(target.name), entry.cFileName, std::wcslen(entry.cFileName));
  }
  return 0;
}

int LockWithin(HANDLE file, LockRange range) {
  if (const int failure = StepFailure(FileStep::Open)) return failure;
  // Update locks the byte at low offset MAXDWORD - 1, InPlace the one at MAXDWORD - 2, so the two
  // kinds never collide.
  const DWORD offset = MAXDWORD - static_cast<DWORD>(range);
  const ULONGLONG deadline = GetTickCount64() + LockWaitMilliseconds;
  for (;;) {
    OVERLAPPED place{};
    place.Offset = offset;
    place.OffsetHigh = 0x7FFFFFFF;
    if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &place)) return 0;
    const DWORD error = GetLastError();
    if (error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING) return static_cast<int>(error);
    // Checked after an attempt, so the lock is tried at least once. Between attempts the pause of
    // 20 milliseconds also runs the between-steps action.
    if (GetTickCount64() >= deadline) return HeldByAnotherSave;
    PauseBetweenSteps(20);
  }
}
