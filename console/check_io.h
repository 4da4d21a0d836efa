#pragma once
// The check after every file operation: a failure ends the program at once with the
// run-time error report ("Runtime error 005 at 0001:0A3F.") and the error as status.
#include <cstdint>

// A place in a program where a file operation is checked, given by the program: the
// code location its report prints, and what was being done there, in words.
struct IoSite {
  uint16_t segment;
  uint16_t offset;
  const char* action;  // "save", "read", "create", "erase"
  const char* file;    // the file's name as the program spells it
};

// result is the platform's error number from the file layer (0: success).
void CheckIo(int result, const IoSite& site);

// The report's text for an error at a site, with its CR LF.
struct RuntimeErrorReport {
  char text[40];
};
RuntimeErrorReport FormatRuntimeError(int errorNumber, const IoSite& site);
