#pragma once
// From a name to the entry it means, and through the symbolic links that may be followed
// to the file they lead to.  The name is resolved once, and the operation is then done
// relative to the directory it resolved to, so that an entry swapped meanwhile cannot
// send it elsewhere.  Each routine returns 0 or an errno value.
#include <sys/stat.h>

#include "files/directory_search.h"

// An entry of an open directory.  It owns the directory's descriptor.
struct Resolved {
  int directory = -1;
  FoundEntry entry;
};

// The entry a name means in its directory: the one the search finds, else (nothing
// matches) the name as spelled.
int ResolveName(const char* name, Resolved& resolved);

// The file the entry leads to, following the links that may be followed: target gets its
// directory and name, status its own status (exists false: nothing there yet, as for a
// link that leads nowhere).  A link that may not be followed refuses with EACCES.
int FollowLinks(const Resolved& from, Resolved& target, struct stat& status, bool& exists);

// Opens the file target names with flags (O_RDONLY or O_WRONLY) and reads its status:
// never blocking on a FIFO that nobody opens at its other end, never as a controlling
// terminal, and never through a link swapped in since the name was resolved (EACCES).
int OpenResolved(const Resolved& target, int flags, int& descriptor, struct stat& status);

void CloseResolved(Resolved& resolved);
