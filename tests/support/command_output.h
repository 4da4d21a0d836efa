#pragma once
// Running a shell command for what it prints.
#include <string>

// The command's standard output, whole ("" when it cannot run); its standard error goes
// where the test's goes.
std::string CommandOutput(const std::string& command);
