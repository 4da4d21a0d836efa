#pragma once
// The game's configuration file "tarnwick.cfg": three values, one per line, CR LF.
#include <array>

#include "short_string.h"

constexpr const char* ConfigurationFileName = "tarnwick.cfg";

// One value per field of the form, in the order of the file's lines: the sysop's name,
// the BBS name, the path and name of the door information file.
constexpr int FieldCount = 3;
using FieldValues = std::array<ShortString, FieldCount>;

// Creates the file with the default values.
void WriteDefaultConfiguration();
// Reads the file's first three lines; a shorter file gives empty values.
FieldValues LoadConfiguration();
void SaveConfiguration(const FieldValues& values);
// Removes what saves killed before their end left beside the file (never an error): for
// the runs that save.
void RemoveLeftoverSaves();
// Keeps every other such update out from here to the end of the run, so that two updates
// at once both take effect (waits at most two seconds for another; error 5 after that).
void LockConfigurationUpdate();
