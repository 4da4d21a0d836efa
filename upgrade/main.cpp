/*
 * Chooses between erasing unattended and asking on a terminal.
 */
#include "console.h"
#include "process/process_signals.h"
#include "program_name.h"
#include "terminal/terminal_device.h"
#include "upgrade_options.h"
#include "upgrade_program.h"

int main(int argc, char** argv) {
  SetProgramName(argv[0], "upgrade");
  SetUpProcessSignals();
  // Does not return, so -y never reaches the terminal opening below.
  if (ReadUpgradeOptions(argc, argv)) RunWithoutQuestion();
  OpenConsole(OpenTerminalDevice(ProgramName()));
  RunUpgrade();
}
