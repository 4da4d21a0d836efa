#pragma once
// From a name to the entry it means, and through the symbolic links that may be followed
// to the file it leads to.  The name is resolved once, and the operation is then done
// relative to the directory it resolved to, so that an entry swapped meanwhile cannot
// send it elsewhere.  Each routine returns 0 or an errno value.
#include <sys/stat.h>

#include "files/directory_search.h"

// A resolved name.  It owns both directories' descriptors and closes them when it goes
// out of scope, so that a lookup and its release are one thing.
struct ResolvedFile {
  int entryDirectory = -1;  // the directory the name's own entry is in
  FoundEntry entry;         // that entry (kind None: nothing matches, the name as spelled)
  int directory = -1;       // the directory of the file it leads to, open for reading
  char name[FileNameCapacity + 1] = {};  // the file's name there
  struct stat status {};    // the file's own status
  bool exists = false;      // false: nothing there yet (no entry, a link that leads nowhere)

  ResolvedFile() = default;
  ResolvedFile(const ResolvedFile&) = delete;
  ResolvedFile& operator=(const ResolvedFile&) = delete;
  ~ResolvedFile();
  // Hands the file's directory over to the caller, who closes it.
  int TakeDirectory();
};

// The entry a name means in its directory (the one the search finds, else the name as
// spelled) and the file it leads to, following every link on the way that may be
// followed.  A link that may not be followed, anywhere on the way, refuses with EACCES.
int ResolveFile(const char* name, ResolvedFile& file);

// Opens the resolved file with flags (O_RDONLY or O_WRONLY) and reads its status: only an
// ordinary file, its kind checked before it is opened and again on what was opened, so
// that nothing else is ever read from or blocked on; never as a controlling terminal,
// and never through a link swapped in since the name was resolved (EACCES).
int OpenResolved(const ResolvedFile& file, int flags, int& descriptor, struct stat& status);
