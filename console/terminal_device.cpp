/*
 * Never returns: prints a message to standard error and exits with 1.
 */
#include "terminal_device.h"

#include <cstdio>
#include <cstdlib>

const ConsoleDevice* OpenTerminalDevice(const char* programName) {
  std::fprintf(stderr, "%s: no terminal to draw on\n", programName);
  std::exit(1);
}
