#pragma once
// The save behind CreateFile, WriteFile and CloseFile.  Each returns 0 or an errno value.
#include <cstdint>

#include "files/file_system.h"

int CreateForSaving(FileHandle& file, const char* name);
// Only where no file is: alreadyThere when an ordinary file is there (nothing started).
int CreateWhereNone(FileHandle& file, const char* name, bool& alreadyThere);
int WriteForSaving(FileHandle& file, const uint8_t* bytes, int count);
int CloseSaved(FileHandle& file);
