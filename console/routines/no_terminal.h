#pragma once
// The console device for a run that draws nothing and reads no key (options that print or
// change a file without the form): no terminal is opened or needed, and EndProgram and
// CheckIo work as in any other run, except that the run-time error report goes to
// standard error, before its line in words: standard output carries only what was asked.
#include "console_device.h"

const ConsoleDevice* NoTerminalDevice();
