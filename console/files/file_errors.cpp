#include <cerrno>

#include "files/file_system.h"

namespace {

// errno value -> the platform's error number.  Numbers above 150 are 150 plus the
// device's error code (0 write-protected, 2 not ready, 10 write fault, 11 read fault,
// 12 general failure).
struct ErrorRow {
  int errnoValue;
  int number;
  int numberOnRead;  // where a read failure has a number of its own
};
constexpr ErrorRow ErrorTable[] = {
    {ENOENT, 2, 2},        {ENOTDIR, 3, 3}, {ENAMETOOLONG, 3, 3}, {ELOOP, 3, 3},   {EMFILE, 4, 4},
    {ENFILE, 4, 4},        {EACCES, 5, 5},  {EPERM, 5, 5},        {EISDIR, 5, 5},  {EEXIST, 5, 5},
    {ETXTBSY, 5, 5},       {EBADF, 6, 6},   {ENOSPC, 101, 101},   {EDQUOT, 101, 101}, {EFBIG, 101, 101},
    {EROFS, 150, 150},     {ENXIO, 152, 152}, {ENODEV, 152, 152}, {EIO, 160, 161},
};
constexpr int GeneralFailure = 162;

}  // namespace

int PlatformErrorNumber(int errnoValue, bool writing) {
  if (errnoValue == 0) return 0;
  for (const ErrorRow& row : ErrorTable)
    if (row.errnoValue == errnoValue) return writing ? row.number : row.numberOnRead;
  return GeneralFailure;
}
