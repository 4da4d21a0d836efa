#include "command_line.h"

#include <getopt.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "files/file_system.h"
#include "program_name.h"

namespace {

enum CommonOption { Directory = -1, Help = -2, Version = -3 };
constexpr OptionSpec CommonOptions[] = {
    {'C', "directory", true, Directory},
    {0, "help", false, Help},
    {0, "version", false, Version},
};

constexpr int MostOptions = 16;  // a program's own and the common ones together
// What getopt_long returns for a long option: the option's place plus this, above every
// character, so that optopt says which form a refused option was given in.
constexpr int LongForm = 256;

// The options in getopt_long's terms, made from the tables at each call: no state of
// ours lives between calls besides getopt's own.
struct GetoptTables {
  const OptionSpec* options[MostOptions];
  int count = 0;
  option longs[MostOptions + 1] = {};
  // "-": words come back in place as code 1 to be passed over, so argv keeps its order
  // and POSIXLY_CORRECT changes nothing; ":": a missing value comes back as ':'.
  char shorts[3 + 2 * MostOptions] = "-:";
};

void MakeTables(const CommandLine& line, GetoptTables& tables) {
  size_t end = std::strlen(tables.shorts);
  int longs = 0;
  for (std::span<const OptionSpec> table : {line.options, std::span<const OptionSpec>(CommonOptions)})
    for (const OptionSpec& entry : table) {
      if (tables.count == MostOptions) std::abort();  // a program's table outgrew MostOptions
      if (entry.shortName != 0) {
        tables.shorts[end++] = entry.shortName;
        if (entry.takesValue) tables.shorts[end++] = ':';
      }
      if (entry.longName != nullptr)
        tables.longs[longs++] = {entry.longName, entry.takesValue ? required_argument : no_argument, nullptr,
                                 LongForm + tables.count};
      tables.options[tables.count++] = &entry;
    }
  tables.shorts[end] = '\0';
}

const OptionSpec* FindShort(const GetoptTables& tables, int name) {
  for (int k = 0; k < tables.count; ++k)
    if (tables.options[k]->shortName != 0 && tables.options[k]->shortName == name) return tables.options[k];
  return nullptr;
}

// getopt_long found no long option of that name, or more than one it begins: which, and
// the argument as given.
[[noreturn]] void RefuseLongName(const GetoptTables& tables, const char* argument) {
  const char* name = argument + 2;
  const size_t length = std::strcspn(name, "=");
  int beginnings = 0;
  for (int k = 0; k < tables.count; ++k) {
    const char* longName = tables.options[k]->longName;
    if (length > 0 && longName != nullptr && std::strncmp(longName, name, length) == 0) ++beginnings;
  }
  if (beginnings > 1) RefuseCommandLine("option '--%.*s' is ambiguous", static_cast<int>(length), name);
  RefuseCommandLine("unknown option '%s'", argument);
}

// What getopt_long refused ('?', or ':' for a missing value), in our words.
[[noreturn]] void Refuse(const CommandLine& line, const GetoptTables& tables, int refusal) {
  if (optopt >= LongForm) {
    const char* longName = tables.options[optopt - LongForm]->longName;
    if (refusal == ':') RefuseCommandLine("option '--%s' needs a value", longName);
    RefuseCommandLine("option '--%s' takes no value", longName);
  }
  if (optopt == 0) RefuseLongName(tables, line.argv[optind - 1]);
  if (refusal == ':') RefuseCommandLine("option '-%c' needs a value", static_cast<char>(optopt));
  RefuseCommandLine("unknown option '-%c'", static_cast<char>(optopt));
}

// Text that --help or --version could not write out (a full disk, a closed pipe) is a
// failure, as for the GNU tools: status 1 and one line on standard error.
[[noreturn]] void EndAfterWriting(const char* first, const char* rest) {
  FileResult error = WriteStandardOutput(reinterpret_cast<const uint8_t*>(first), static_cast<int>(std::strlen(first)));
  if (error == 0 && *rest != '\0')
    error = WriteStandardOutput(reinterpret_cast<const uint8_t*>(rest), static_cast<int>(std::strlen(rest)));
  if (error == 0) std::exit(0);
  std::fprintf(stderr, "%s: write error: %s\n", ProgramName(), FileErrorWords(error));
  std::exit(1);
}

[[noreturn]] void ShowHelp(const CommandLine& line) {
  char usage[256];
  std::snprintf(usage, sizeof usage, "Usage: %s %s\n", ProgramName(), line.synopsis);
  EndAfterWriting(usage, line.help);
}

[[noreturn]] void ShowVersion() {
  char version[256];
  std::snprintf(version, sizeof version, "%s (Varnholt sysop tools) %s\n", ProgramName(), VARNHOLT_VERSION);
  EndAfterWriting(version, "");
}

char Named[FilePathCapacity + 1] = "";

void WorkIn(const char* directory) {
  if (const FileResult error = EnterDirectory(directory))
    RefuseCommandLine("cannot work in '%s': %s", directory, FileErrorWords(error));
  // A relative one goes on from the one before, as cd takes it.
  const size_t used = directory[0] == '/' ? 0 : std::strlen(Named);
  const bool slash = used > 0 && Named[used - 1] != '/';
  std::snprintf(Named + used, sizeof Named - used, "%s%s", slash ? "/" : "", directory);
}

// The option read from the arguments; common ones are acted on and give false.
bool Given(const CommandLine& line, const OptionSpec& option, const char* value, GivenOption& given) {
  switch (option.id) {
    case Directory: WorkIn(value); return false;
    case Help: ShowHelp(line);
    case Version: ShowVersion();
    default: given = {option.id, value}; return true;
  }
}

}  // namespace

bool NextOption(CommandLine& line, GivenOption& given) {
  GetoptTables tables;
  MakeTables(line, tables);
  if (!line.started) {
    optind = 0;  // glibc: start over, whatever an earlier reading left
    opterr = 0;  // the messages are ours
    line.started = true;
  }
  while (!line.ended) {
    const int found = getopt_long(line.argc, line.argv, tables.shorts, tables.longs, nullptr);
    if (found == -1) {
      line.ended = true;
    } else if (found == '?' || found == ':') {
      Refuse(line, tables, found);
#ifdef _WIN32
    } else if (found == 1 && std::strcmp(optarg, "/?") == 0) {  // Windows' own way to ask for help
      ShowHelp(line);
#endif
    } else if (found != 1) {  // 1: a word, passed over
      const OptionSpec& option = found >= LongForm ? *tables.options[found - LongForm] : *FindShort(tables, found);
      if (Given(line, option, option.takesValue ? optarg : nullptr, given)) return true;
    }
  }
  return false;
}

const char* DirectoryNamed() { return Named; }

void RefuseCommandLine(const char* format, ...) {
  std::fprintf(stderr, "%s: ", ProgramName());
  va_list arguments;
  va_start(arguments, format);
  std::vfprintf(stderr, format, arguments);
  va_end(arguments);
  std::fprintf(stderr, " (see '%s --help')\n", ProgramName());
  std::exit(CommandLineRefused);
}
