#pragma once
// The game's configuration file "tarnwick.cfg": three values, one per line, CR LF.
#include "short_string.h"

// Indexed 1 to 3 (0 unused): sysop's name, BBS name, door information file path.
extern ShortString FieldValues[4];

void WriteDefaultConfiguration();
void LoadConfiguration();
void SaveConfiguration();
