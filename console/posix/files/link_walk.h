#pragma once
// Following symbolic links without letting the kernel follow any: each component of a
// link's text is looked up on its own from the directory it is relative to, and every
// link met on the way, in the middle of a path as at its end, is held to the link rule in
// the directory where it stands.  One refused link anywhere refuses the whole (EACCES).
#include <sys/stat.h>

#include "files/file_names.h"

// Where a walk ends: a directory (open with O_PATH) and the last name in it, with the
// status of what is there (exists false: nothing there yet, as for a link that leads
// nowhere).
struct WalkEnd {
  int directory = -1;
  char name[FileNameCapacity + 1] = {};
  struct stat status {};
  bool exists = false;
};

// From the entry name of the open directory to the file it leads to, through the links
// that may be followed (at most 40, as the kernel counts them).  Returns 0 or an errno
// value; end.directory is the caller's to close, also after a failure.
int WalkFromEntry(int directory, const char* name, WalkEnd& end);
