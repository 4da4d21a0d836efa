/*
 * Turns the command line into one flag and performs the run in which that flag replaces the
 * question. The table feeds NextOption, whose ids ReadUpgradeOptions folds into its result.
 * RunWithoutQuestion uses the same presence test and erase as RunUpgrade, without the prompts.
 */
#include "upgrade_options.h"

#include "command_line.h"
#include "console.h"
#include "data_file.h"
#include "data_file_sites.h"
#include "file_exists.h"
#include "no_terminal.h"

namespace {

enum Option { Yes };
constexpr OptionSpec Options[] = {
    {'y', "yes", false, Yes},
};

constexpr const char* Synopsis = "[OPTION]...";
constexpr const char* Help =
    "Deletes baseball.dat, the old game data file of the Varnholt door game, after\n"
    "asking; run it once when a new version of the game is installed.\n"
    "\n"
    "  -C, --directory=DIR  work in DIR instead of the current directory\n"
    "  -y, --yes            delete without asking; nothing is drawn\n"
    "      --help           show this help and end\n"
    "      --version        show the version and end\n"
    "\n"
    "At the question, y deletes the file and n keeps it (either case; Shift+F6\n"
    "and Alt+2 are y, Alt+F7 is n); other keys are ignored; the break key Ctrl+\\\n"
    "stops the program.\n"
    "\n"
    "Exit status:\n"
    "  0    done, after either answer\n"
    "  1    no terminal to draw on, TERM=dumb, a terminal smaller than 80x25, or\n"
    "       this text could not be written\n"
    "  64   a command line that cannot be taken (nothing is touched then)\n"
    "  129  the terminal went away\n"
    "  255  the break key Ctrl+\\\n"
    "  2, 3, 5, 101, 150...  the error number after a run-time error report\n"
    "  128 plus its number in the shell  ended by a signal (SIGTERM, SIGHUP...)\n";

}  // namespace

bool ReadUpgradeOptions(int argc, char** argv) {
  CommandLine line{argc, argv, Options, Synopsis, Help};
  GivenOption option;
  // Starts false and never goes back once set, so a repeated -y changes nothing. The loop still
  // reads on after -y, so a bad option behind it is met before the file is touched.
  bool yes = false;
  while (NextOption(line, option)) yes = yes || option.id == Yes;
  return yes;
}

void RunWithoutQuestion() {
  OpenConsole(NoTerminalDevice());
  // EraseDataFile checks its open, so without this test a missing file would give a run-time error
  // report instead of status 0.
  if (FileExists(DataFileName, DataFileFind)) EraseDataFile();
  EndProgram(0);
}
