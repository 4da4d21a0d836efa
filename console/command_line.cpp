/*
 * Walks the arguments one option at a time, matching each against the program's own table and then
 * the common one. The position lives in the CommandLine, so NextOption is called again and again
 * until it gives false. Common options are acted on inside that loop and never reach the caller: a
 * directory change lets the loop go on, while help and version end the process. Every refusal also
 * ends the process, so code after one can rely on the check having passed.
 */
#include "command_line.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "files/file_system.h"
#include "program_name.h"

namespace {

// Given chooses by id alone, so a program's own option must not use -1, -2 or -3, or it would be
// taken for a common one.
enum CommonOption { Directory = -1, Help = -2, Version = -3 };
constexpr OptionSpec CommonOptions[] = {
    {'C', "directory", true, Directory},
    {0, "help", false, Help},
    {0, "version", false, Version},
};

const OptionSpec* FindShort(const CommandLine& line, char name) {
  // The program's table comes first, so a program that defines its own C hides the common one.
  for (std::span<const OptionSpec> table : {line.options, std::span<const OptionSpec>(CommonOptions)})
    for (const OptionSpec& option : table)
      if (option.shortName != 0 && option.shortName == name) return &option;
  return nullptr;
}

// The option whose long name is name, or the only one that begins with it.
const OptionSpec* FindLong(const CommandLine& line, const char* name, size_t length) {
  // A length of zero would match every long name, so "--=x" is refused as unknown instead of
  // ambiguous.
  if (length == 0) return nullptr;
  const OptionSpec* found = nullptr;
  int beginnings = 0;
  for (std::span<const OptionSpec> table : {line.options, std::span<const OptionSpec>(CommonOptions)})
    for (const OptionSpec& option : table) {
      if (option.longName == nullptr || std::strncmp(option.longName, name, length) != 0) continue;
      // An exact name wins at once, even after longer names that begin with it were counted.
      if (option.longName[length] == '\0') return &option;
      found = &option;
      ++beginnings;
    }
  // With a program option "verbose", "--ver" begins both that and "version" and is refused, while
  // "--vers" finds "version".
  if (beginnings > 1) RefuseCommandLine("option '--%.*s' is ambiguous", static_cast<int>(length), name);
  return found;
}

// The next argument as an option's value.
const char* NextArgument(CommandLine& line) { return line.next < line.argc ? line.argv[line.next++] : nullptr; }

// Text that --help or --version could not write out (a full disk, a closed pipe) is a
// failure, as for the GNU tools: status 1 and one line on standard error.
[[noreturn]] void EndAfterWriting(const char* first, const char* rest) {
  int error = WriteStandardOutput(reinterpret_cast<const uint8_t*>(first), static_cast<int>(std::strlen(first)));
  if (error == 0 && *rest != '\0')
    error = WriteStandardOutput(reinterpret_cast<const uint8_t*>(rest), static_cast<int>(std::strlen(rest)));
  if (error == 0) std::exit(0);
  std::fprintf(stderr, "%s: write error: %s\n", ProgramName(), FileErrorWords(error));
  std::exit(1);
}

[[noreturn]] void ShowHelp(const CommandLine& line) {
  // Holds the usage line only, cut at 255 characters; the help text is written from its own
  // pointer and has no such limit.
  char usage[256];
  std::snprintf(usage, sizeof usage, "Usage: %s %s\n", ProgramName(), line.synopsis);
  EndAfterWriting(usage, line.help);
}

[[noreturn]] void ShowVersion() {
  char version[256];
  std::snprintf(version, sizeof version, "%s (Varnholt sysop tools) %s\n", ProgramName(), VARNHOLT_VERSION);
  EndAfterWriting(version, "");
}

void WorkIn(const char* directory) {
  if (const int error = EnterDirectory(directory))
    RefuseCommandLine("cannot work in '%s': %s", directory, FileErrorWords(error));
}

// The option read from the arguments; common ones are acted on and give false.
bool Given(const CommandLine& line, const OptionSpec& option, const char* value, GivenOption& given) {
  // ShowHelp and ShowVersion do not return, so their cases cannot fall through.
  switch (option.id) {
    case Directory: WorkIn(value); return false;
    case Help: ShowHelp(line);
    case Version: ShowVersion();
    default: given = {option.id, value}; return true;
  }
}

}  // namespace

bool NextOption(CommandLine& line, GivenOption& given) {
  for (;;) {
    // Letters left from a group such as "-xy" are used up before the next argument is read.
    if (line.cluster != nullptr && *line.cluster != '\0') {
      const char name = *line.cluster++;
      const OptionSpec* option = FindShort(line, name);
      if (option == nullptr) RefuseCommandLine("unknown option '-%c'", name);
      const char* value = nullptr;
      if (option->takesValue) {
        // The rest of the group is the value if there is any: "-Cdir" gives "dir", "-C dir" takes
        // the next argument.
        value = *line.cluster != '\0' ? line.cluster : NextArgument(line);
        line.cluster = nullptr;
        if (value == nullptr) RefuseCommandLine("option '-%c' needs a value", name);
      }
      if (Given(line, *option, value, given)) return true;
      continue;
    }
    if (line.next >= line.argc) return false;
    const char* argument = line.argv[line.next++];
    if (argument[0] != '-' || argument[1] == '\0') continue;  // not an option: passed over
    if (argument[1] != '-') {
      line.cluster = argument + 1;
      continue;
    }
    if (argument[2] == '\0') {  // "--": what follows is passed over
      // Moving to the end makes later calls give false too.
      line.next = line.argc;
      return false;
    }
    const char* name = argument + 2;
    const char* equals = std::strchr(name, '=');
    // Only the first equals sign splits: "--directory=a=b" has the value "a=b".
    const size_t length = equals != nullptr ? static_cast<size_t>(equals - name) : std::strlen(name);
    const OptionSpec* option = FindLong(line, name, length);
    if (option == nullptr) RefuseCommandLine("unknown option '%s'", argument);
    const char* value = nullptr;
    if (option->takesValue) {
      // "--directory=" gives an empty value and does not take the next argument.
      value = equals != nullptr ? equals + 1 : NextArgument(line);
      if (value == nullptr) RefuseCommandLine("option '--%s' needs a value", option->longName);
    } else if (equals != nullptr) {
      RefuseCommandLine("option '--%s' takes no value", option->longName);
    }
    if (Given(line, *option, value, given)) return true;
  }
}

void RefuseCommandLine(const char* format, ...) {
  std::fprintf(stderr, "%s: ", ProgramName());
  va_list arguments;
  va_start(arguments, format);
  std::vfprintf(stderr, format, arguments);
  va_end(arguments);
  std::fprintf(stderr, " (see '%s --help')\n", ProgramName());
  std::exit(CommandLineRefused);
}
