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

void CloseResolved(Resolved& resolved);
