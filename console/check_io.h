#pragma once
// The check after every file operation: a failure ends the program at once with the
// run-time error report ("Runtime error 005 at 0001:0A3F.") and the error as status.

// Every place where a file operation can fail; each has its own location in the report.
enum class IoSite : unsigned char {
  DefaultsCreate,
  DefaultsWrite,
  DefaultsClose,
  LoadOpen,
  LoadRead,
  LoadClose,
  SaveCreate,
  SaveWrite,
  SaveClose,
  UpgradeOpen,
  UpgradeClose,
  UpgradeErase,
};

// result is the platform's error number from the file layer (0: success).
void CheckIo(int result, IoSite site);

// The report's text for an error at a site, with its CR LF.
struct RuntimeErrorReport {
  char text[40];
};
RuntimeErrorReport FormatRuntimeError(int errorNumber, IoSite site);
