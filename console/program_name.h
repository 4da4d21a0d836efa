#pragma once
// The name the program was run as, which begins every message it writes to the user
// ("varnholt-configure: no terminal to draw on").

// name is argv[0]; only what follows its last '/' is kept.
void SetProgramName(const char* name);
const char* ProgramName();
