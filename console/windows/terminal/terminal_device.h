#pragma once
// The Windows console as a console device: CONIN$ and CONOUT$, the console's state put back
// on every way out.
#include "console_device.h"

// Opens the process's console; with none, or a window smaller than 80x25, writes one line
// to standard error and exits with status 1.  asksTheTerminal is for terminals: the Windows
// console needs no question asked (its cursor's shape is read back, its Esc comes at once).
const ConsoleDevice* OpenTerminalDevice(const char* programName, bool asksTheTerminal = false);
