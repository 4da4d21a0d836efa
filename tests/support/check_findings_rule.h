#pragma once
// --check's rule, written out plainly from its description, held against the check's
// findings for a file: silent exactly when the game's three values are the file's first
// three lines as a text editor shows them, followed only by blank lines and end-of-file
// padding; every finding's line and words true of what the game's reader gave.  Shared by
// the fuzz target, the replay of its corpus and the test over generated files.
#include <string>

#include "config_check.h"

// nullptr when the findings keep the rule, else which part broke.
const char* BrokenCheckRule(const std::string& file, const ConfigurationReading& reading, const Findings& findings);

// Whether an editor shows the file's first three lines as exactly these values, and only
// blank lines and padding after them (the silence half of the rule).
bool EditorShowsValues(const std::string& file, const FieldValues& values);
