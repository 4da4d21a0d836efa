#pragma once
// The real terminal as a console device: /dev/tty in raw mode, restored on every way out.
#include "console_device.h"

// Opens the controlling terminal; with none, TERM=dumb, or a terminal smaller than
// 80x25, writes one line to standard error and exits with status 1.  asksTheTerminal: the
// first output asks who the terminal is and whether it takes the keyboard protocol, so that
// the cursor's own shape can be learnt and Esc come at once (configure; upgrade asks nothing).
const ConsoleDevice* OpenTerminalDevice(const char* programName, bool asksTheTerminal = false);
