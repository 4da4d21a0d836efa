/*
 * Counts directory entries, "." and ".." among them, so compare counts, not absolute values.
 */
#include "open_descriptors.h"

#include <dirent.h>

int OpenDescriptors() {
  int count = 0;
  DIR* fds = opendir("/proc/self/fd");
  while (fds && readdir(fds)) ++count;
  if (fds) closedir(fds);
  return count;
}
