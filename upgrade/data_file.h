#pragma once
// The old game data file "baseball.dat": its contents are never read; it is only erased.

// Opens the file for reading, to prove it can be read, closes it and erases it by name,
// each step checked.
void EraseDataFile();
