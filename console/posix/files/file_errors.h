#pragma once
// The file layer's errors: the platform's error number for each errno value, and what it
// means in words.
#include <sys/types.h>

// The platform's error number for an errno value; EIO depends on the direction.
int PlatformErrorNumber(int errnoValue, bool writing);

// What a file routine returns: the platform's error number (0: success) and its cause,
// the errno value or one of the layer's own failures below, which the words are taken
// from.  A result made from a number alone has cause 0.
struct FileResult {
  int number = 0;
  int cause = 0;
  // Where only the number counts (success, the status, a test's expectation).
  constexpr operator int() const { return number; }
};

// The result of a routine that met this cause (0: success); EIO depends on the direction.
FileResult FileResultOf(int cause, bool writing);

// In words, what the routine that gave the result met ("permission denied", "no space
// left on device"); for a result of a number alone, what the number most often means.
const char* FileErrorWords(const FileResult& result);

// Failures of the layer's own, which no errno value names; each is error 5 (access
// denied) with words of its own.
constexpr int HeldByAnotherSave = 0x10001;  // the wait for another save's lock ran out
constexpr int EntryIsFifo = 0x10002;
constexpr int EntryIsDevice = 0x10003;
constexpr int EntryIsSocket = 0x10004;
constexpr int EntryIsNotOrdinary = 0x10005;

// The failure for an entry of that kind where an ordinary file is wanted (EISDIR for a
// directory).
int NotOrdinaryFileError(mode_t mode);
