#pragma once
// What the game would not read as the sysop means it in a tarnwick.cfg edited by hand: LF
// line ends, missing lines, values cut at 255 characters, a Ctrl-Z that ends the file
// early, bytes it never reads, control characters.  Taken from the reading itself.
#include "config_file.h"

// One finding: "tarnwick.cfg: line 2: ...", with its line end.
struct Finding {
  char text[320];
};

// At most a few per line and one for what follows the third.
constexpr int MaxFindings = 4 * FieldCount + 1;
struct Findings {
  Finding items[MaxFindings];
  int count = 0;
};

Findings FindingsOf(const ConfigurationReading& reading);
