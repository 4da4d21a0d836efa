#include "upgrade_program.h"

#include "console.h"

void RunUpgrade() { EndProgram(0); }
