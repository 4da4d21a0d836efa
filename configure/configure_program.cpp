#include "configure_program.h"

#include "console.h"

void RunConfigure() { EndProgram(0); }
