#pragma once
// Where upgrade checks each operation on the old game data file: the location the
// run-time error report prints, and what was being done.
#include "check_io.h"

constexpr const char* DataFileName = "baseball.dat";

// The presence test, whose look may fail.
constexpr IoSite DataFileFind = {0x0002, 0x0104, "open", DataFileName};
// Opening proves the file can be read; then it is erased by name.
constexpr IoSite DataFileOpen = {0x0002, 0x0110, "open", DataFileName};
constexpr IoSite DataFileClose = {0x0002, 0x0124, "close", DataFileName};
constexpr IoSite DataFileErase = {0x0002, 0x0138, "erase", DataFileName};
