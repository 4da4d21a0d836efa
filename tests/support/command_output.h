#pragma once
// Running a shell command for what it prints.
#include <string>
#include <vector>

// The command's standard output, whole ("" when it cannot run); its standard error goes
// where the test's goes.
std::string CommandOutput(const std::string& command);

// How a command line run through the shell ended, with what it printed.
struct ShellRun {
  int status = -1;  // exit status, or 128 + the signal that ended it
  std::string out;
  std::string err;
};
// Runs the command through the shell, its output caught in files in folder (removed after).
ShellRun RunShell(const std::string& command, const std::string& folder = ".");

// In a forked child: runs the words (found through PATH), or ends with status 127.
[[noreturn]] void ExecWords(std::vector<std::string> words);
