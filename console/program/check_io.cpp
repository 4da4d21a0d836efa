#include "check_io.h"

#include <cstdio>

#include "console.h"
#include "program_name.h"

RuntimeErrorReport FormatRuntimeError(int errorNumber, const IoSite& site) {
  RuntimeErrorReport report;
  std::snprintf(report.text, sizeof report.text, "Runtime error %03d at %04X:%04X.\r\n", errorNumber % 1000,
                site.segment, site.offset);
  return report;
}

ReportInWords FormatReportInWords(const FileResult& failure, const IoSite& site) {
  ReportInWords line;
  const char* name = ProgramName();
  std::snprintf(line.text, sizeof line.text, "%s%scannot %s %s: %s (error %d)\n", name, *name ? ": " : "",
                site.action, site.file, FileErrorWords(failure), failure.number);
  return line;
}

void CheckIo(const FileResult& result, const IoSite& site) {
  if (result.number == 0) return;
  EndProgram(result.number, FormatRuntimeError(result.number, site).text, FormatReportInWords(result, site).text);
}
