#pragma once
// What the Windows file layer's routines share: names widened to the UTF-16 the system takes,
// Windows handles kept in the C library's descriptors (the FileHandle's plain ints), the
// layer's test seam in front of each system call, and the rule for reparse points.
#include <windows.h>

#include "files/file_names.h"
#include "files/file_step_failures.h"

// <windows.h> names its ANSI or Unicode call CreateFile; the file layer's own routine is
// the one meant in this layer.
#undef CreateFile

struct WidePath {
  wchar_t text[FilePathCapacity + 1];
};

// A name of the layer (the ANSI code page, as the command line gives it) in UTF-16.
int Widen(const char* name, WidePath& path);
// Back to the ANSI code page; '?' for what it lacks.
void Narrow(const wchar_t* text, char* out, int capacity);

// The handle a descriptor holds, and a descriptor that takes a handle over (closing the
// descriptor closes the handle).
HANDLE HandleOf(int descriptor);
int AdoptHandle(HANDLE handle, int& descriptor);
void CloseDescriptor(int& descriptor);

// A test's failure for the step about to be taken, or 0.
int StepFailure(FileStep step);
// The step's system call, unless a test asked the step to fail: 0, or the error it met.
template <typename Call>
int Step(FileStep step, Call call) {
  if (const int failure = StepFailure(step)) return failure;
  return call() ? 0 : static_cast<int>(GetLastError());
}

// A file as the layer finds it: the full path it leads to (through a reparse point that may
// be followed), its directory and last component, and what is there.
struct TargetFile {
  WidePath path;         // full; for a link, the path of what it points to
  WidePath directory;    // the directory that path is in
  const wchar_t* name;   // its last component, inside path
  bool exists = false;
  DWORD attributes = 0;
};
// Resolves the name once: a reparse point as the name is followed only when it belongs to
// the user or to the Administrators group (else ReparsePointRefused).
int FindTarget(const char* name, TargetFile& target);

// Whether the entry (never followed) belongs to the user running the program or to the
// Administrators group.
bool OwnedByUserOrAdministrators(const wchar_t* path);

// Which part of a file a lock covers: bytes far past any content, so that a lock never
// stands in the way of a read or a write, the process's own included; one range for each
// kind of lock, since two handles of one process exclude each other too.
enum class LockRange : DWORD { Update = 1, InPlace = 2 };
// The lock, waiting at most LockWaitMilliseconds for another holder, acting between
// steps meanwhile; HeldByAnotherSave when the time ran out.
int LockWithin(HANDLE file, LockRange range);
