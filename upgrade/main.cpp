#include "console.h"
#include "terminal/terminal_device.h"
#include "upgrade_program.h"

int main() {
  OpenConsole(OpenTerminalDevice("upgrade"));
  RunUpgrade();
}
