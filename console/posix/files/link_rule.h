#pragma once
// Which symbolic links the file layer follows.  A sysop may run the programs as root in
// a directory other users can write; a link there is followed only when it belongs to
// the user running the program or to the directory's owner, the rule the kernel applies
// to links in shared directories (the layer resolves links itself, so it applies it
// itself).  Any other link is a file that may not be opened.
#include <sys/stat.h>

// link is the link's own status (not followed); directory is open on the folder it is in.
bool LinkMayBeFollowed(int directory, const struct stat& link);
