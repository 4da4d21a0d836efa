#pragma once
// The save behind CreateFile, WriteFile and CloseFile.  Each returns 0 or an errno value.
#include <cstdint>

#include "files/file_system.h"

int CreateForSaving(FileHandle& file, const char* name);
int WriteForSaving(FileHandle& file, const uint8_t* bytes, int count);
int CloseSaved(FileHandle& file);
