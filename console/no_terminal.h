#pragma once
// The console device for a run that draws nothing and reads no key (options that print or
// change a file without the form): no terminal is opened or needed, and EndProgram, CheckIo
// and the run-time error report on standard output work as in any other run.
#include "console_device.h"

const ConsoleDevice* NoTerminalDevice();
