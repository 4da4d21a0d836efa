#pragma once
// Programs of this build started by a test.  In a cross build the tests themselves run under
// the build's user-mode emulator, and the kernel runs only the machine's own programs (sh,
// setpriv, tmux): a program built here must be started through the same emulator, which is
// put in front of it.  Elsewhere nothing is put in front.
#include <string>
#include <vector>

// The emulator that runs this build's programs; empty outside a cross build.
std::string Emulator();

// True when the tests run under an emulator (for a test that cannot work there to say SKIP).
bool UnderEmulator();

// The words that run the program (found through PATH when it has no slash): the program
// itself, or, when it is one of this build's machine and the tests run under an emulator, the
// emulator running it under the name it was given.
std::vector<std::string> CommandFor(const std::string& program);

// The same for a shell command line: the words quoted, each followed by a blank.
std::string ShellCommandFor(const std::string& program);
