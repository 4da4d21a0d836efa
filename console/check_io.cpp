/*
 * A nonzero result ends the program with its report as text and status; zero returns at once.
 */
#include "check_io.h"

#include <cstdio>

#include "console.h"

RuntimeErrorReport FormatRuntimeError(int errorNumber, const IoSite& site) {
  RuntimeErrorReport report;
  // The remainder keeps the number within three digits: 1005 would print as 005.
  std::snprintf(report.text, sizeof report.text, "Runtime error %03d at %04X:%04X.\r\n", errorNumber % 1000,
                site.segment, site.offset);
  return report;
}

void CheckIo(int result, const IoSite& site) {
  if (result == 0) return;
  EndProgram(result, FormatRuntimeError(result, site).text);
}
