/*
 * Wraps the file layer's system calls one by one, so that each reports 0 or an errno value instead
 * of -1 and errno. Apart from StepStat, a step first asks the test seam for a failure and, given
 * one, returns it without making the call; only StepClose makes its call all the same. Steps that
 * move bytes share CountedStep, and the loops that read or write a whole range are built on it.
 */
#include "files/file_steps.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "process/process_signals.h"

namespace {

// The system call is written as the argument, so nothing runs between it and this reading of
// errno.
int ErrnoOf(long result) { return result < 0 ? errno : 0; }

// The call made again while a signal cuts it short; its last result (negative: errno says
// why).  The ending signals cut a call short on purpose (a read of a file that blocks, as
// a FUSE or /proc file can): they act in between, and end the process there.
template <typename Call>
auto Retried(Call call) {
  decltype(call()) result;
  for (;;) {
    result = call();
    if (result >= 0 || errno != EINTR) return result;
    ActBetweenSteps();
  }
}

// A step that moves bytes: count becomes how many it moved (0 when it failed).
template <typename Call>
int CountedStep(FileStep step, size_t& count, Call call) {
  count = 0;
  if (const int injected = TakeFileStepFailure(step)) return injected;
  const ssize_t result = Retried(call);
  if (result < 0) return errno;
  count = static_cast<size_t>(result);
  return 0;
}

}  // namespace

int StepOpen(FileStep step, int directory, const char* name, int flags, mode_t mode, int& descriptor) {
  // Stays -1 on every failure, so the caller never sees a stale descriptor.
  descriptor = -1;
  if (const int injected = TakeFileStepFailure(step)) return injected;
  const int result = Retried([&] { return openat(directory, name, flags | O_CLOEXEC, mode); });
  if (result < 0) return errno;
  descriptor = result;
  return 0;
}

int StepStat(int directory, const char* name, struct stat& status, bool followLinks) {
  return ErrnoOf(fstatat(directory, name, &status, followLinks ? 0 : AT_SYMLINK_NOFOLLOW));
}

int StepAccessForWriting(int directory, const char* name) {
  if (const int injected = TakeFileStepFailure(FileStep::Access)) return injected;
  // AT_EACCESS tests with the effective ids, which an open would use too; without it the real ids
  // count.
  return ErrnoOf(faccessat(directory, name, W_OK, AT_EACCESS));
}

int StepFchmod(int descriptor, mode_t mode) {
  if (const int injected = TakeFileStepFailure(FileStep::Fchmod)) return injected;
  return ErrnoOf(fchmod(descriptor, mode));
}

int StepWriteAll(int descriptor, const void* bytes, size_t count) {
  const char* rest = static_cast<const char*>(bytes);
  while (count > 0) {
    size_t written = 0;
    const size_t length = FileWriteLength(count);
    if (const int error = CountedStep(FileStep::Write, written, [&] { return write(descriptor, rest, length); }))
      return error;
    // A write that takes nothing and reports no error would keep this loop going for ever, so it
    // ends as a full disk.
    if (written == 0) return ENOSPC;
    // After 5 of 16 bytes, rest points at the sixth and count is 11.
    rest += written;
    count -= written;
  }
  return 0;
}

// pwrite leaves the descriptor's own position alone, so offset is moved on by hand. On an error
// the parts already written stay in the file.
int StepWriteAllAt(int descriptor, const void* bytes, size_t count, off_t offset) {
  const char* rest = static_cast<const char*>(bytes);
  while (count > 0) {
    size_t written = 0;
    const size_t length = FileWriteLength(count);
    if (const int error =
            CountedStep(FileStep::Write, written, [&] { return pwrite(descriptor, rest, length, offset); }))
      return error;
    if (written == 0) return ENOSPC;
    rest += written;
    count -= written;
    offset += static_cast<off_t>(written);
  }
  return 0;
}

int StepReadAllAt(int descriptor, void* buffer, size_t& count, off_t offset) {
  char* into = static_cast<char*>(buffer);
  size_t got = 0;
  while (got < count) {
    size_t part = 0;
    if (const int error =
            CountedStep(FileStep::Read, part, [&] { return pread(descriptor, into + got, count - got, offset); })) {
      // Even on an error the caller learns how many bytes at the start of the buffer are good.
      count = got;
      return error;
    }
    // End of file is no error: asking for 100 bytes of a 40-byte file returns 0 with count 40.
    if (part == 0) break;
    got += part;
    offset += static_cast<off_t>(part);
  }
  count = got;
  return 0;
}

int StepRead(int descriptor, void* buffer, size_t capacity, size_t& count) {
  // One read only, so count may be below capacity before the end of the file; 0 bytes without an
  // error means the end.
  return CountedStep(FileStep::Read, count, [&] { return read(descriptor, buffer, capacity); });
}

int StepFsync(FileStep step, int descriptor) {
  // The caller names the step, so a test can fail the flush of the file and that of its directory
  // separately.
  if (const int injected = TakeFileStepFailure(step)) return injected;
  return ErrnoOf(Retried([&] { return fsync(descriptor); }));
}

int StepChown(int descriptor, uid_t owner, gid_t group) {
  if (const int injected = TakeFileStepFailure(FileStep::Chown)) return injected;
  return ErrnoOf(fchown(descriptor, owner, group));
}

int StepTruncate(int descriptor, off_t length) {
  if (const int injected = TakeFileStepFailure(FileStep::Truncate)) return injected;
  return ErrnoOf(Retried([&] { return ftruncate(descriptor, length); }));
}

int StepClose(int descriptor) {
  // The descriptor is released even when the close reports a failure, so an injected
  // failure still closes it.
  const int injected = TakeFileStepFailure(FileStep::Close);
  // Not called through Retried: Linux frees the descriptor even on EINTR, and a second close could
  // hit another file that was given the same number since.
  const int result = ErrnoOf(close(descriptor));
  if (injected) return injected;
  return result == EINTR ? 0 : result;
}

int StepRename(int directory, const char* from, const char* to) {
  if (const int injected = TakeFileStepFailure(FileStep::Rename)) return injected;
  return ErrnoOf(renameat(directory, from, directory, to));
}

int StepRenameNoReplace(int directory, const char* from, const char* to) {
  if (const int injected = TakeFileStepFailure(FileStep::Rename)) return injected;
  // Fails with EEXIST where the new name is taken, and with EINVAL where the file system does not
  // know the flag.
  return ErrnoOf(renameat2(directory, from, directory, to, RENAME_NOREPLACE));
}

int StepLink(int directory, const char* from, const char* to) {
  if (const int injected = TakeFileStepFailure(FileStep::Link)) return injected;
  // Also fails with EEXIST on a taken name. The old name stays, so the file has two until one is
  // unlinked.
  return ErrnoOf(linkat(directory, from, directory, to, 0));
}

int StepUnlink(int directory, const char* name) {
  if (const int injected = TakeFileStepFailure(FileStep::Unlink)) return injected;
  return ErrnoOf(unlinkat(directory, name, 0));
}

int StepReadDirectory(FileStep step, int directory, void* buffer, size_t capacity, size_t& count) {
  // Fills the buffer with as many whole entries as fit; the caller repeats the step until count is
  // 0.
  return CountedStep(step, count, [&] { return getdents64(directory, buffer, capacity); });
}
