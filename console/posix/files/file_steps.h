#pragma once
// The system calls of the file layer, one per FileStep, each consulting the test seam
// first.  Each returns 0 or the errno value it failed with (EINTR already retried).
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

#include "files/file_step_failures.h"

int StepOpen(FileStep step, int directory, const char* name, int flags, mode_t mode, int& descriptor);
int StepStat(int directory, const char* name, struct stat& status, bool followLinks);
int StepAccessForWriting(int directory, const char* name);
int StepFchmod(int descriptor, mode_t mode);
// All count bytes, in as many writes as it takes; a write that takes nothing is a full disk.
int StepWriteAll(int descriptor, const void* bytes, size_t count);
// The same at an offset (pwrite), for a file written over in place.
int StepWriteAllAt(int descriptor, const void* bytes, size_t count, off_t offset);
int StepRead(int descriptor, void* buffer, size_t capacity, size_t& count);
// All count bytes from offset (pread); fewer only at the end of the file (count says).
int StepReadAllAt(int descriptor, void* buffer, size_t& count, off_t offset);
int StepFsync(FileStep step, int descriptor);
int StepChown(int descriptor, uid_t owner, gid_t group);
int StepTruncate(int descriptor, off_t length);
int StepClose(int descriptor);
int StepRename(int directory, const char* from, const char* to);
// A rename that never replaces (EEXIST when to is there); EINVAL where the file system
// has no such rename (a Rename step); and the link that does the same where it is missing.
int StepRenameNoReplace(int directory, const char* from, const char* to);
int StepLink(int directory, const char* from, const char* to);
int StepUnlink(int directory, const char* name);
// Reads directory entries into buffer (a Search or a Cleanup step); count 0 at the end.
int StepReadDirectory(FileStep step, int directory, void* buffer, size_t capacity, size_t& count);
