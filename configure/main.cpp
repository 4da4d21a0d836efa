#include "configure_program.h"
#include "console.h"
#include "terminal/terminal_device.h"

int main() {
  OpenConsole(OpenTerminalDevice("configure"));
  RunConfigure();
}
