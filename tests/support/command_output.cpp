/*
 * Gathers what a shell command prints in blocks of up to 4096 bytes, until fread gives none.
 */
#include "command_output.h"

#include <cstdio>

std::string CommandOutput(const std::string& command) {
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, got);
    pclose(pipe);
  }
  return output;
}
