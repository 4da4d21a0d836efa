/*
 * Turns a failed file operation into the program's end. CheckIo returns at once when the number is
 * 0; otherwise it gives EndProgram two texts for the same failure, one with the site's segment and
 * offset, one in words.
 */
#include "check_io.h"

#include <cstdio>
#include <cstring>

#include "command_line.h"
#include "console.h"
#include "files/file_system.h"
#include "program_name.h"

RuntimeErrorReport FormatRuntimeError(int errorNumber, const IoSite& site) {
  RuntimeErrorReport report;
  // The remainder keeps the number within three digits: 5 prints as 005, 1005 also as 005.
  std::snprintf(report.text, sizeof report.text, "Runtime error %03d at %04X:%04X.\r\n", errorNumber % 1000,
                site.segment, site.offset);
  return report;
}

FileNameInWords NameInWords(const char* name) {
  FileNameInWords words;
  const char* directory = DirectoryNamed();
  const size_t length = std::strlen(directory);
  // "/tmp" needs a slash before the name; "/" and an empty directory get none.
  const char* joint = length > 0 && directory[length - 1] != '/' ? "/" : "";
  std::snprintf(words.text, sizeof words.text, "%s%s%s", directory, joint, NameAsSpelled(name).text);
  return words;
}

ReportInWords FormatReportInWords(const FileResult& failure, const IoSite& site) {
  ReportInWords line;
  const char* name = ProgramName();
  const FileNameInWords file = site.inDirectory ? NameInWords(site.file) : FileNameInWords{};
  std::snprintf(line.text, sizeof line.text, "%s%scannot %s %s: %s (error %d)\n", name, *name ? ": " : "",
                site.action, site.inDirectory ? file.text : site.file, FileErrorWords(failure), failure.number);
  return line;
}

void CheckIo(const FileResult& result, const IoSite& site) {
  if (result.number == 0) return;
  EndProgram(result.number, FormatRuntimeError(result.number, site).text, FormatReportInWords(result, site).text);
}
