// The platform's error numbers on Windows: GetLastError gives the PC's own numbers for the
// common failures, and the rest are brought to the PC's as the table says.
#include <windows.h>

#include "files/file_errors.h"
#include "files/windows_file_errors.h"

namespace {

struct ErrorRow {
  int cause;  // a GetLastError value or one of the layer's own failures
  int number;
  const char* words;
};
constexpr ErrorRow ErrorTable[] = {
    {ERROR_FILE_NOT_FOUND, 2, "file not found"},
    {ERROR_PATH_NOT_FOUND, 3, "path not found"},
    {ERROR_TOO_MANY_OPEN_FILES, 4, "too many open files"},
    {ERROR_ACCESS_DENIED, 5, "access denied"},
    {ERROR_INVALID_HANDLE, 6, "invalid handle"},
    {ERROR_SHARING_VIOLATION, 5, "another program has the file open"},
    {ERROR_LOCK_VIOLATION, 5, "another program has locked part of the file"},
    {ERROR_HANDLE_DISK_FULL, 101, "disk full"},
    {ERROR_DISK_FULL, 101, "disk full"},
    {ERROR_WRITE_PROTECT, 150, "write-protected disk"},
    {ERROR_NOT_READY, 152, "drive not ready"},
    {HeldByAnotherSave, 5, "another run is saving the file"},
    {EntryIsDirectory, 5, "is a directory, not an ordinary file"},
    {EntryIsDevice, 5, "is a device, not an ordinary file"},
    {EntryIsNotOrdinary, 5, "is not an ordinary file"},
    {ReparsePointRefused, 5, "is a link that belongs to another user"},
    {FileIsReadOnly, 5, "is read-only"},
};
constexpr int GeneralFailure = 162;
constexpr const char* GeneralFailureWords = "general failure";

const ErrorRow* RowOf(int cause) {
  for (const ErrorRow& row : ErrorTable)
    if (row.cause == cause) return &row;
  return nullptr;
}

}  // namespace

// On Windows the direction makes no difference: a device fault is the general failure.
int PlatformErrorNumber(int cause, bool) {
  if (cause == 0) return 0;
  const ErrorRow* row = RowOf(cause);
  return row != nullptr ? row->number : GeneralFailure;
}

FileResult FileResultOf(int cause, bool writing) { return {PlatformErrorNumber(cause, writing), cause}; }

const char* FileErrorWords(const FileResult& result) {
  const ErrorRow* row = RowOf(result.cause);
  if (result.cause != 0) return row != nullptr ? row->words : GeneralFailureWords;
  for (const ErrorRow& each : ErrorTable)
    if (each.number == result.number) return each.words;
  return GeneralFailureWords;
}

// No entry of another kind than a file or a directory reaches the layer on Windows (a
// device name is refused before it is opened).
int NotOrdinaryFileError(mode_t) { return EntryIsNotOrdinary; }
