#pragma once
// Whole files through the file layer, for its tests.
#include <string>

#include "files/file_system.h"

int WriteText(FileHandle& file, const std::string& text);
// A whole save: create, write, close; the first failing result.
int SaveText(const char* name, const std::string& text);
// The whole file read in small pieces, or "error N" for the first failing result.
std::string LoadText(const char* name);
