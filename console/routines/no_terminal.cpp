#include "no_terminal.h"

#include <cstdio>
#include <cstdlib>

#include "program_name.h"

namespace {

void ShowNothing(const ScreenCopy&) {}
// Such a run never waits for a key; if it ever did, there is no terminal to read one from.
int NoKey(const ScreenCopy&) {
  std::fprintf(stderr, "%s: no terminal to read keys from\n", ProgramName());
  std::exit(1);
}
bool NoBreak() { return false; }
void NoTypeAhead() {}
void NoBreakChecking(bool) {}
void NoTone(const ScreenCopy&, int) {}
void NoPause(const ScreenCopy&, int) {}
[[noreturn]] void EndWithoutTerminal(const ScreenCopy&, int status, const char* report, const char* inWords) {
  // Standard error is unbuffered: the report is out before its words, whatever both
  // streams are joined to.
  if (report != nullptr) std::fputs(report, stderr);
  if (inWords != nullptr) std::fputs(inWords, stderr);
  std::exit(status);
}

const ConsoleDevice Device = {
    .flush = ShowNothing,
    .readKey = NoKey,
    .takeBreak = NoBreak,
    .discardTypeAhead = NoTypeAhead,
    .setBreakChecking = NoBreakChecking,
    .tone = NoTone,
    .pause = NoPause,
    .end = EndWithoutTerminal,
};

}  // namespace

const ConsoleDevice* NoTerminalDevice() { return &Device; }
