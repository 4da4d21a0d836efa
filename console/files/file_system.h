#pragma once
// The file layer of both programs: names that ignore case, files opened for reading,
// files created without loss (a hidden new file renamed over the old one at the close),
// reads, writes, closes and erases.  Every routine returns the platform's error number
// (0: success; 2 file not found, 5 access denied, 101 disk full, 150 write-protected...)
// ready for CheckIo.  The file's names are plain C strings, relative to the current
// directory, and only their last component ignores case.
#include <cstdint>

#include "files/file_names.h"

// An open file.  Plain data: a handle is closed only by CloseFile (or by a failure of
// WriteFile or CloseFile on a created file, which removes the unfinished new file).
struct FileHandle {
  int descriptor = -1;
  bool created = false;   // written to a hidden new file that the close renames
  int directory = -1;     // the directory the new file goes into (created files)
  char newName[FileNameCapacity + 1] = {};    // the hidden new file
  char finalName[FileNameCapacity + 1] = {};  // the name it takes at the close
};

int OpenFileForReading(FileHandle& file, const char* name);
// A new file in place of the one the name means (which stays untouched until the
// close).  A read-only file, or an entry that is not an ordinary file, refuses with 5.
int CreateFile(FileHandle& file, const char* name);
// count becomes the number of bytes read, 0 at the end of the file.
int ReadFile(FileHandle& file, uint8_t* buffer, int capacity, int& count);
// All count bytes, or an error (101 when the disk takes only part of them).
int WriteFile(FileHandle& file, const uint8_t* bytes, int count);
// For a created file: flushed to disk, renamed over the old name, directory flushed.
int CloseFile(FileHandle& file);
// A read-only file refuses with 5, as a directory does.
int EraseFile(const char* name);

// The platform's error number for an errno value; EIO depends on the direction.
int PlatformErrorNumber(int errnoValue, bool writing);

