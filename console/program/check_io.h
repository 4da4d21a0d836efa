#pragma once
// The check after every file operation: a failure ends the program at once with the
// run-time error report ("Runtime error 005 at 0001:0A3F.") on standard output, one line
// on standard error that says in words what failed, and the error as status.
#include <cstdint>

#include "files/file_errors.h"

// A place in a program where a file operation is checked, given by the program: the
// code location its report prints, and what was being done there, in words.
struct IoSite {
  uint16_t segment;
  uint16_t offset;
  const char* action;  // the step that failed: "open", "read", "create", "write", "close", "erase", "save"
  const char* file;    // the file's name as the program spells it
  bool inDirectory = true;  // false: not a file of the directory ("standard output")
};

// result is what the file layer's routine returned (number 0: success); the line in
// words says what that failure met.
void CheckIo(const FileResult& result, const IoSite& site);

// A file of the directory as words name it: as its entry is spelled there, after the
// directory -C named ("/srv/bbs/TARNWICK.CFG").
struct FileNameInWords {
  char text[2 * 1024 + 2];
};
FileNameInWords NameInWords(const char* name);

// The report's text for an error at a site, with its CR LF.
struct RuntimeErrorReport {
  char text[40];
};
RuntimeErrorReport FormatRuntimeError(int errorNumber, const IoSite& site);

// The line in words for the failure, with its line end, beginning with the name the
// program was run as: "varnholt-configure: cannot save tarnwick.cfg: permission denied
// (error 5)".
struct ReportInWords {
  char text[sizeof(FileNameInWords) + 256];
};
ReportInWords FormatReportInWords(const FileResult& failure, const IoSite& site);
