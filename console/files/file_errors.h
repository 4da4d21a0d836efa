#pragma once
// The number a file routine reports for its result (as PlatformErrorNumber), with the
// errno value kept for FileErrorWords.
int ReportedErrorNumber(int errnoValue, bool writing);
