#include "upgrade_options.h"

#include "command_line.h"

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
    "Exit status: 0 when done; 64 for a command line that cannot be taken (nothing\n"
    "is touched then); 255 after the break key Ctrl+\\; the error number after a\n"
    "run-time error report.\n";

}  // namespace

bool ReadUpgradeOptions(int argc, char** argv) {
  CommandLine line{argc, argv, Options, Synopsis, Help};
  GivenOption option;
  bool yes = false;
  while (NextOption(line, option)) yes = yes || option.id == Yes;
  return yes;
}
