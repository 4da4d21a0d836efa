#include "files/link_walk.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "files/file_steps.h"
#include "files/link_rule.h"

namespace {

// Links followed before a name counts as a loop, as the kernel counts them.
constexpr int MaximumLinks = 40;

// Link text as long as the kernel takes (4095 bytes and the end).
constexpr int LinkTextCapacity = 4096;
struct LinkText {
  char text[LinkTextCapacity + 1];
};

// Puts descriptor in place of the one directory held (which is closed).
void Replace(int& directory, int descriptor) {
  if (directory >= 0) close(directory);
  directory = descriptor;
}

// The entry itself, never what it points to: O_PATH with O_NOFOLLOW opens a link as a link.
int LookAt(int directory, const char* name, int& descriptor, struct stat& status) {
  if (const int error = StepOpen(FileStep::Search, directory, name, O_PATH | O_NOFOLLOW, 0, descriptor))
    return error;
  if (fstat(descriptor, &status) == 0) return 0;
  const int error = errno;
  close(descriptor);
  descriptor = -1;
  return error;
}

// The text of the link open as descriptor, in directory: refused (EACCES) unless the
// rule lets it be followed there, and counted against the limit.
int ReadLink(int directory, int descriptor, const struct stat& status, int& links, LinkText& link) {
  if (!LinkMayBeFollowed(directory, status)) return EACCES;
  if (++links > MaximumLinks) return ELOOP;
  const ssize_t length = readlinkat(descriptor, "", link.text, LinkTextCapacity);
  if (length < 0) return errno;
  if (length >= LinkTextCapacity) return ENAMETOOLONG;
  if (length == 0) return ENOENT;
  link.text[length] = 0;
  return 0;
}

int EnterComponent(int& directory, const char* component, int& links);

// Enters each component of path in turn, from directory (from the root for an absolute
// path); the last one too when last is null, else last points at it.
int EnterPath(int& directory, char* path, int& links, const char** last) {
  if (path[0] == '/') {
    int root = -1;
    if (const int error = StepOpen(FileStep::Search, AT_FDCWD, "/", O_PATH | O_DIRECTORY, 0, root)) return error;
    Replace(directory, root);
  }
  char* rest = path;
  for (;;) {
    while (*rest == '/') ++rest;
    char* slash = std::strchr(rest, '/');
    if (slash == nullptr && last != nullptr) {
      *last = rest;
      return 0;
    }
    if (slash != nullptr) *slash = 0;
    if (*rest != 0)
      if (const int error = EnterComponent(directory, rest, links)) return error;
    if (slash == nullptr) return 0;
    rest = slash + 1;
  }
}

// Moves directory to its component, which must be a directory or a link (that may be
// followed) leading to one.
int EnterComponent(int& directory, const char* component, int& links) {
  if (std::strcmp(component, ".") == 0) return 0;
  int descriptor = -1;
  struct stat status;
  if (const int error = LookAt(directory, component, descriptor, status)) return error == ENOENT ? ENOTDIR : error;
  if (S_ISDIR(status.st_mode)) {
    Replace(directory, descriptor);
    return 0;
  }
  if (!S_ISLNK(status.st_mode)) {
    close(descriptor);
    return ENOTDIR;
  }
  LinkText link;
  const int error = ReadLink(directory, descriptor, status, links, link);
  close(descriptor);
  if (error) return error;
  // The link's text is relative to the directory the link stands in.
  int inner = fcntl(directory, F_DUPFD_CLOEXEC, 0);
  if (inner < 0) return errno;
  if (const int entered = EnterPath(inner, link.text, links, nullptr)) {
    close(inner);
    return entered;
  }
  Replace(directory, inner);
  return 0;
}

bool NamesADirectory(const char* name) {
  return name[0] == 0 || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

}  // namespace

int WalkFromEntry(int directory, const char* name, WalkEnd& end) {
  end.exists = false;
  end.directory = fcntl(directory, F_DUPFD_CLOEXEC, 0);
  if (end.directory < 0) return errno;
  if (std::strlen(name) > FileNameCapacity) return ENAMETOOLONG;
  std::strcpy(end.name, name);
  int links = 0;
  for (;;) {
    int descriptor = -1;
    const int error = LookAt(end.directory, end.name, descriptor, end.status);
    if (error == ENOENT) return 0;
    if (error) return error;
    if (!S_ISLNK(end.status.st_mode)) {
      close(descriptor);
      end.exists = true;
      return 0;
    }
    LinkText link;
    const int unread = ReadLink(end.directory, descriptor, end.status, links, link);
    close(descriptor);
    if (unread) return unread;
    const char* last = nullptr;
    if (const int entered = EnterPath(end.directory, link.text, links, &last)) return entered;
    if (NamesADirectory(last)) return EISDIR;  // "name/", "..": a directory, no file
    if (std::strlen(last) > FileNameCapacity) return ENAMETOOLONG;
    std::strcpy(end.name, last);
  }
}
