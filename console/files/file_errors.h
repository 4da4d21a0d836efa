#pragma once
// The number a file routine reports for its result (as PlatformErrorNumber), with the
// errno value kept for FileErrorWords.
#include <sys/types.h>

int ReportedErrorNumber(int errnoValue, bool writing);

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
