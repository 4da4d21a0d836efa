#pragma once
// The names of the hidden new files saves write: ".<name>.<random suffix>", in the
// directory of the file they replace.
#include "files/file_names.h"

// A fresh name for a new file that is to replace finalName, cut so that the whole fits in
// one directory entry.
void MakeNewName(char (&newName)[FileNameCapacity + 1], const char* finalName);

// Whether an entry's name is one MakeNewName gives for finalName (A to Z and a to z taken
// as equal, as names are).
bool IsNewNameOf(const char* entry, const char* finalName);
