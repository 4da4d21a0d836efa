#include "files/link_rule.h"

#include <unistd.h>

bool LinkMayBeFollowed(int directory, const struct stat& link) {
  const uid_t user = geteuid();
  if (link.st_uid == user) return true;
  struct stat folder;
  if (fstat(directory, &folder) != 0) return false;
  if (link.st_uid == folder.st_uid) return true;
  // Nobody else may write the folder: its links were made by its owner or by root.
  const bool shared = folder.st_uid != user || (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0;
  return !shared;
}
