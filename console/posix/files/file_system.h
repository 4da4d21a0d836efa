#pragma once
// The file layer of both programs: names that ignore case, files opened for reading,
// files saved without loss, reads, writes, closes and erases.  Every routine returns a
// FileResult: the platform's error number (0: success; 2 file not found, 5 access denied,
// 101 disk full, 150 write-protected...) with what caused it, ready for CheckIo.  The file's names are plain C strings,
// relative to the current directory, and only their last component ignores case.
//
// A symbolic link in a directory other users may write is followed only when it belongs
// to the user running the program or to the directory's owner; any other link is a file
// that may not be opened (5).  A name is resolved once, when the routine is called.
#include <cstdint>

#include "files/file_errors.h"
#include "files/file_names.h"

// What an open handle is for.
enum class FileUse : uint8_t {
  Reading,
  NewFile,  // a hidden new file beside the old one, renamed over it at the close
  InPlace,  // the old file itself, written over from the start at the close
};

// The most a save written in place may hold: it goes to the file in one write.
constexpr int InPlaceCapacity = 4096;

// An open file.  Plain data: a handle is closed only by CloseFile (or by a failure of
// WriteFile or CloseFile on a file being saved, which removes an unfinished new file).
struct FileHandle {
  int descriptor = -1;  // the file read, the new file, or the old file written in place
  FileUse use = FileUse::Reading;
  int directory = -1;   // the directory the new file goes into
  int lockHolder = -1;  // holds the new file's flock until it has taken the old name
  int oldDescriptor = -1;      // the old file, kept open for a save in place after all
  bool onlyWhereNone = false;  // the new file is put where no file is, never over one
  bool madeAtClose = false;    // no new file: made under its name at the close (in a
                               // directory that lets no name go, chattr +a)
  char newName[FileNameCapacity + 1] = {};    // the hidden new file
  char finalName[FileNameCapacity + 1] = {};  // the name it takes at the close
  int pendingLength = 0;  // -1: the content outgrew pending (no save in place after all)
  uint8_t pending[InPlaceCapacity];  // the new content, kept for a save in place
};

FileResult OpenFileForReading(FileHandle& file, const char* name);
// Starts a save of the file the name means (a new file when nothing matches).  The
// usual way: a hidden new file, exclusively created and under flock, given the old
// file's permission bits, owner and group and extended attributes, renamed over it at
// the close; the old file stays untouched until then.  In place, where that way would
// lose something or cannot be done (more than one hard link; an owner, group, mode or
// attribute the new file cannot be given; a directory that refuses a new file or the
// rename): the old file is written over at the close, with a way back.  A read-only
// file, or an entry that is not an ordinary file, refuses with 5.  From here to the
// close, signals that end the process wait (a save once begun is finished first).
FileResult CreateFile(FileHandle& file, const char* name);
// The same for a file that is only to be where none is (the defaults): the new file is
// put in place without replacing anything.  alreadyThere: an ordinary file is there now
// (nothing is opened), or turns out at the close to have come meanwhile (the new one is
// then dropped); either way that file is the one to read.
FileResult CreateFileWhereNone(FileHandle& file, const char* name, bool& alreadyThere);
// count becomes the number of bytes read, 0 at the end of the file.
FileResult ReadFile(FileHandle& file, uint8_t* buffer, int capacity, int& count);
// All count bytes, or an error (101 when the disk takes only part of them).
FileResult WriteFile(FileHandle& file, const uint8_t* bytes, int count);
// For a file being saved: flushed to disk and renamed over the old name, the directory
// flushed; or, in place, written over the old content from the start, cut to its new
// length and flushed.
FileResult CloseFile(FileHandle& file);
// Erases the entry the name means (a link itself, never what it points to).  A
// read-only file refuses with 5, as a directory does.
FileResult EraseFile(const char* name);

// Keeps other updates of the file the name means out, from its read to the end of its
// save: an exclusive flock of the file itself, whatever name or hard link leads to it,
// held until the process ends.  Once it is held the name is looked at again, and when
// it leads to another file now (another run's save put a new one in place) that one's
// lock is taken instead.  Waits at most LockWaitMilliseconds for another holder, with
// the ending signals acted on; then 5.  Where no file is, nothing is locked.
struct UpdateLock {
  int descriptor = -1;
};
FileResult LockUpdate(UpdateLock& lock, const char* name);

// Writes the bytes to standard output, all of them or an error (101 when it is a full disk).
FileResult WriteStandardOutput(const uint8_t* bytes, int count);

// Makes the directory the current one: the one every later name is taken in.
FileResult EnterDirectory(const char* path);

// The name with its last component as the entry it means is spelled in the directory
// ("TARNWICK.CFG" for "tarnwick.cfg"), for words that name the file; as given when nothing
// matches or the directory cannot be searched.
struct SpelledName {
  char text[FilePathCapacity + 1];
};
SpelledName NameAsSpelled(const char* name);
