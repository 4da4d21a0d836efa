#include "files/attribute_copy.h"

#include <linux/limits.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cstring>

#include "files/file_step_failures.h"
#include "files/file_steps.h"

namespace {

// The largest lists and values the kernel hands out; kept off the stack.
char FromNames[XATTR_LIST_MAX];
char ToNames[XATTR_LIST_MAX];
char Value[XATTR_SIZE_MAX];

// The names, each ended by a 0, and their total length; 0 (none) where the file system
// keeps no attributes.
int ListNames(int descriptor, char* names, ssize_t& length) {
  length = flistxattr(descriptor, names, XATTR_LIST_MAX);
  if (length >= 0) return 0;
  length = 0;
  return errno == ENOTSUP ? 0 : errno;
}

bool Listed(const char* names, ssize_t length, const char* name) {
  for (ssize_t at = 0; at < length; at += static_cast<ssize_t>(std::strlen(names + at)) + 1)
    if (std::strcmp(names + at, name) == 0) return true;
  return false;
}

}  // namespace

int CopyAttributes(int from, int to) {
  if (const int injected = TakeFileStepFailure(FileStep::Attributes)) return injected;
  ssize_t fromLength = 0;
  if (const int error = ListNames(from, FromNames, fromLength)) return error;
  for (ssize_t at = 0; at < fromLength; at += static_cast<ssize_t>(std::strlen(FromNames + at)) + 1) {
    const char* name = FromNames + at;
    const ssize_t size = fgetxattr(from, name, Value, sizeof Value);
    if (size < 0) return errno;
    if (fsetxattr(to, name, Value, static_cast<size_t>(size), 0) != 0) return errno;
  }
  // What the new file got by itself (a directory's default ACL) and the old one lacks.
  ssize_t toLength = 0;
  if (ListNames(to, ToNames, toLength) != 0) return 0;
  for (ssize_t at = 0; at < toLength; at += static_cast<ssize_t>(std::strlen(ToNames + at)) + 1)
    if (!Listed(FromNames, fromLength, ToNames + at)) fremovexattr(to, ToNames + at);
  return 0;
}
