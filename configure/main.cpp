/*
 * Sets the program's name before the terminal step reads it back, then takes the options, and
 * opens the console before the form runs.
 */
#include "configure_options.h"
#include "configure_program.h"
#include "console.h"
#include "process/process_signals.h"
#include "program_name.h"
#include "terminal/terminal_device.h"

int main(int argc, char** argv) {
  SetProgramName(argv[0], "configure");
  SetUpProcessSignals();
  const ConfigureRequest request = ReadConfigureOptions(argc, argv);
  if (request.WithoutForm()) RunWithoutForm(request);
  OpenConsole(OpenTerminalDevice(ProgramName(), true));
  RunConfigure();
}
