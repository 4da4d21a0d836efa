/*
 * Runs commands through popen with a pipe, through system with both streams sent to files, or by
 * replacing the calling process.
 */
#include "command_output.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "scratch_directory.h"

std::string CommandOutput(const std::string& command) {
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, got);
    pclose(pipe);
  }
  return output;
}

ShellRun RunShell(const std::string& command, const std::string& folder) {
  const std::string out = folder + "/run.out", err = folder + "/run.err";
  // The parentheses make the redirections cover a whole list such as "a; b", not just its last
  // command.
  const int result = std::system(("(" + command + ") >'" + out + "' 2>'" + err + "'").c_str());
  ShellRun run;
  if (WIFEXITED(result)) run.status = WEXITSTATUS(result);
  run.out = ReadBytes(out);
  run.err = ReadBytes(err);
  unlink(out.c_str());
  unlink(err.c_str());
  return run;
}

void ExecWords(std::vector<std::string> words) {
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  // Reached only when execvp fails; _exit skips the atexit handlers and stdio buffers copied from
  // the parent.
  _exit(127);
}
