#pragma once
// The name the program was run as, which begins every message it writes to the user
// ("varnholt-configure: no terminal to draw on").

// runAs is argv[0]; only what follows its last '/' is kept.  Without one (a null or
// empty argv[0]) the program goes by ownName.
void SetProgramName(const char* runAs, const char* ownName);
const char* ProgramName();
