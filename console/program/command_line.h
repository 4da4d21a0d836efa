#pragma once
// The command line as both programs read it, GNU style, through the C library's
// getopt_long: short options (clustered, a value joined or next), long options (a value
// after '=' or next; an unambiguous beginning of the name will do), "--" ending the options,
// and arguments that do not begin with '-' passed over.  The messages are this program's
// own.  The options every program takes are acted on here: -C DIR (--directory=DIR) works
// in DIR from then on, --help and --version print and end with status 0 (1, with one
// line on standard error, when their text cannot be written).
#include <span>

constexpr int CommandLineRefused = 64;

struct OptionSpec {
  char shortName;        // 0 when it has none
  const char* longName;  // nullptr when it has none
  bool takesValue;
  int id;                // what NextOption returns for it
};

struct GivenOption {
  int id;
  const char* value;  // nullptr for an option that takes none
};

struct CommandLine {
  int argc;
  char** argv;
  std::span<const OptionSpec> options;  // the program's own
  const char* synopsis;                 // after "Usage: NAME " in the help
  const char* help;                     // the rest of the help, its lines ended by '\n'
  bool started = false;                 // getopt_long has been set to begin with argv[1]
  bool ended = false;                   // the last option has been read
};

// The next of the program's own options, in the order given; false after the last.  Anything
// that cannot be taken (an unknown option, a missing or unwanted value, a directory that
// cannot be entered) ends the program with RefuseCommandLine.
bool NextOption(CommandLine& line, GivenOption& given);

// The directory -C named, as given (joined as cd would join them when given more than
// once); "" when it named none.  Words that name a file put it in front.
const char* DirectoryNamed();

// Ends the program with status 64 and one line on standard error: the program's name, what
// cannot be taken (printf-style), and where to look.  Nothing else is touched.
[[noreturn]] void RefuseCommandLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
