/*
 * Turns the cause of a file failure, an errno value or one of the layer's own codes, into an error
 * number and into words, both from one constant table. FileResultOf keeps the cause beside the
 * number, since several causes share a number: ENOSPC and EDQUOT both give 101 and differ only in
 * their words. FileErrorWords therefore goes by the cause, and by the number only where the cause
 * is 0.
 */
#include "files/file_errors.h"

#include <sys/stat.h>

#include <cerrno>

namespace {

// errno value -> the platform's error number, and what it means in words.  Numbers above
// 150 are 150 plus the device's error code (0 write-protected, 2 not ready, 10 write
// fault, 11 read fault, 12 general failure).
struct ErrorRow {
  int errnoValue;
  int number;
  int numberOnRead;  // where a read failure has a number of its own
  const char* words;
};
// The order counts for a result without a cause: the first row with its number gives the words, so
// 5 reads "permission denied" and 101 "no space left on device".
constexpr ErrorRow ErrorTable[] = {
    {ENOENT, 2, 2, "no such file or directory"},
    {ENOTDIR, 3, 3, "not a directory"},
    {ENAMETOOLONG, 3, 3, "file name too long"},
    {ELOOP, 3, 3, "too many levels of symbolic links"},
    {EMFILE, 4, 4, "too many open files"},
    {ENFILE, 4, 4, "too many open files in system"},
    {EACCES, 5, 5, "permission denied"},
    {EPERM, 5, 5, "operation not permitted"},
    {EISDIR, 5, 5, "is a directory, not an ordinary file"},
    {EEXIST, 5, 5, "file exists"},
    {ETXTBSY, 5, 5, "text file busy"},
    {EBADF, 6, 6, "bad file descriptor"},
    {ENOSPC, 101, 101, "no space left on device"},
    {EDQUOT, 101, 101, "disk quota exceeded"},
    {EFBIG, 101, 101, "file too large"},
    {EROFS, 150, 150, "read-only file system"},
    {ENXIO, 152, 152, "no such device or address"},
    {ENODEV, 152, 152, "no such device"},
    {EIO, 160, 161, "input/output error"},
    {EPIPE, 162, 162, "broken pipe"},  // standard output's reader gone: no number of its own
    {HeldByAnotherSave, 5, 5, "another run is saving the file"},
    {EntryIsFifo, 5, 5, "is a FIFO, not an ordinary file"},
    {EntryIsDevice, 5, 5, "is a device, not an ordinary file"},
    {EntryIsSocket, 5, 5, "is a socket, not an ordinary file"},
    {EntryIsNotOrdinary, 5, 5, "is not an ordinary file"},
};
constexpr int GeneralFailure = 162;
constexpr const char* GeneralFailureWords = "general failure";

const ErrorRow* RowOf(int errnoValue) {
  for (const ErrorRow& row : ErrorTable)
    if (row.errnoValue == errnoValue) return &row;
  return nullptr;
}

}  // namespace

int PlatformErrorNumber(int errnoValue, bool writing) {
  if (errnoValue == 0) return 0;
  const ErrorRow* row = RowOf(errnoValue);
  // A cause without a row, such as EINVAL, still gives a number other than 0, so it cannot pass
  // for success.
  if (row == nullptr) return GeneralFailure;
  return writing ? row->number : row->numberOnRead;
}

FileResult FileResultOf(int cause, bool writing) { return {PlatformErrorNumber(cause, writing), cause}; }

const char* FileErrorWords(const FileResult& result) {
  if (result.cause != 0) {
    const ErrorRow* row = RowOf(result.cause);
    return row != nullptr ? row->words : GeneralFailureWords;
  }
  // The EPIPE row is passed over, as its 162 also stands for causes without a row; 161 is found
  // through numberOnRead alone.
  for (const ErrorRow& row : ErrorTable)
    if (row.number != GeneralFailure && (row.number == result.number || row.numberOnRead == result.number))
      return row.words;
  return GeneralFailureWords;
}

// Expects a mode already known not to be a regular file's: that too would end in
// EntryIsNotOrdinary.
int NotOrdinaryFileError(mode_t mode) {
  if (S_ISDIR(mode)) return EISDIR;
  if (S_ISFIFO(mode)) return EntryIsFifo;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return EntryIsDevice;
  if (S_ISSOCK(mode)) return EntryIsSocket;
  return EntryIsNotOrdinary;
}
