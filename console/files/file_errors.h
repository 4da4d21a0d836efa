#pragma once
// The file layer's errors: the platform's error number for each errno value, and what it
// means in words.
#include <sys/types.h>

// The platform's error number for an errno value; EIO depends on the direction.
int PlatformErrorNumber(int errnoValue, bool writing);

// The number a file routine reports for its result (as PlatformErrorNumber), with the
// errno value kept for FileErrorWords.
int ReportedErrorNumber(int errnoValue, bool writing);

// In words, what the last routine that failed with this number met ("permission
// denied", "no space left on device"); for a number no routine gave, what it means.
const char* FileErrorWords(int errorNumber);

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
