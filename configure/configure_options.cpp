/*
 * Turns the command line into a ConfigureRequest and carries out a request that needs no form.
 * ReadConfigureOptions checks and converts each value as it meets it and leaves the configuration
 * file alone, so a refused command line changes nothing there. RunWithoutForm then either reports
 * findings, or stores first and prints after, so that --get shows what --set has just stored.
 * Field numbers tie the two together: they index FieldTable, the set flags and the values alike.
 * The locale's character set read in the first step is used again in the second to print.
 */
#include "configure_options.h"

#include <cstring>

#include "check_io.h"
#include "config_check.h"
#include "command_line.h"
#include "config_file_sites.h"
#include "configure_form.h"
#include "console.h"
#include "field_editor.h"
#include "files/file_system.h"
#include "helpers.h"
#include "locale_text.h"
#include "no_terminal.h"

namespace {

enum Option { Get, Set, Check };
// The true or false says whether the option takes a value. The last entry comes back as option.id,
// by which ReadConfigureOptions tells the options apart.
constexpr OptionSpec Options[] = {
    {0, "get", true, Get},
    {0, "set", true, Set},
    {0, "check", false, Check},
};

constexpr const char* Synopsis = "[OPTION]...";
// The limit of 39 characters and the field names are written out here, and the names again in
// FieldNamed's message. A change to FieldTable has to be carried over by hand.
constexpr const char* Help =
    "Keeps tarnwick.cfg, the configuration of the Varnholt door game: with no\n"
    "option, a full-screen form to edit it; with --get or --set, one value read\n"
    "or stored without it; with --check, what the game would make of a file\n"
    "edited by hand.\n"
    "\n"
    "  -C, --directory=DIR    work in DIR instead of the current directory\n"
    "      --get=FIELD        print the value of FIELD, one line (given once)\n"
    "      --set=FIELD=VALUE  store VALUE as FIELD (may be given for each field),\n"
    "                         as the form would: at most 39 characters, no\n"
    "                         control character and none that code page 437\n"
    "                         lacks, blanks at the end dropped, dorinfo in upper\n"
    "                         case; a missing tarnwick.cfg is made with the\n"
    "                         defaults first\n"
    "      --check            say, one line each, where what the game reads\n"
    "                         differs from what a text editor shows (line ends,\n"
    "                         missing lines, a value over 255 characters, Ctrl+Z,\n"
    "                         control characters, UTF-8 or UTF-16 text, lines\n"
    "                         after the third); writes and removes nothing\n"
    "      --help             show this help and end\n"
    "      --version          show the version and end\n"
    "\n"
    "FIELD is sysop (the sysop's name), bbs (the BBS name) or dorinfo (the path\n"
    "and name of the door information file).\n"
    "\n"
    "In the form: Up and Down move between the fields, Home or PgUp to the first,\n"
    "End or PgDn to the last; Enter edits the highlighted field (type at the end,\n"
    "Backspace takes the last character away, Enter ends the edit); Ctrl+L draws\n"
    "the screen again; Esc leaves, asking whether to save: y or n (either case;\n"
    "Shift+F6 and Alt+2 are y, Alt+F7 is n).\n"
    "\n"
    "Exit status:\n"
    "  0    done; --check found nothing to say\n"
    "  1    no terminal to draw on, TERM=dumb, a terminal smaller than 80x25;\n"
    "       --check found something to say; this text could not be written\n"
    "  64   a command line that cannot be taken (nothing is touched then)\n"
    "  129  the terminal went away\n"
    "  2, 3, 5, 101, 150...  the error number after a run-time error report\n"
    "  128 plus its number in the shell  ended by a signal (SIGTERM, SIGHUP...)\n";

// --set applies the case modes only: a field of digits or with an allowed set would need
// its rule here too.
constexpr bool OnlyCaseModes() {
  for (const FieldSpec& field : FieldTable)
    if ((field.mode != 'N' && field.mode != 'U' && field.mode != 'L') || !field.allowed.empty()) return false;
  return true;
}
// Checked when compiling: a field with another mode or with an allowed set stops the build.
static_assert(OnlyCaseModes());

// The name need not end at a NUL: from "sysop=Ann" only the first 5 characters are compared. The
// lengths must be equal, so "sys" does not pass for sysop, and case counts.
int FieldNamed(const char* name, size_t length) {
  for (int k = 0; k < FieldCount; ++k)
    if (std::strlen(FieldTable[k].name) == length && std::strncmp(FieldTable[k].name, name, length) == 0) return k;
  RefuseCommandLine("unknown field '%.*s': FIELD is sysop, bbs or dorinfo", static_cast<int>(length), name);
}

// The value as the form's editor would have taken it, typed into the field: no control
// character (the editor would store one, but a value holding one is no name or path; Ctrl+Z
// would cut the file short), no more characters than the field takes, the field's case,
// and the blanks at the end dropped as every edit drops them.
ShortString ValueForField(int field, const char* text, const LocaleCharset& locale) {
  const bool utf8 = locale.set == LocaleSet::Utf8;
  const char* name = FieldTable[field].name;
  const CodesFromLocale given = FromLocaleText(text, locale);
  if (given.fault == LocaleTextFault::NotACharacter)
    RefuseCommandLine("--set %s: the value holds bytes that are not a character%s", name,
                      utf8 ? "" : " of the locale's character set (in the C locale, ASCII)");
  if (given.fault == LocaleTextFault::OutsideCodePage)
    RefuseCommandLine("--set %s: the value holds a character that code page 437 does not have", name);
  const FieldSpec& entry = FieldTable[field];
  ShortString value;
  for (int i = 0; i < given.codes.length; ++i) {
    // The case is changed first, so the checks below see the code that will be stored.
    const uint8_t c = CaseForMode(entry.mode, given.codes[i]);
    // Ctrl+Z is 26 and would also fail the next test. It is tested first to get a message of its
    // own.
    if (c == KeyCtrlZ) RefuseCommandLine("--set %s: the value holds Ctrl+Z", name);
    if (c < 32 || c == 127) RefuseCommandLine("--set %s: the value holds a control character (code %d)", name, c);
    value.Append(c);
  }
  // Counted before the blanks at the end are dropped: with a limit of 39, a value of 39 letters
  // and one blank has 40 characters and is refused.
  if (given.count > entry.maxLength)
    RefuseCommandLine("--set %s: the value has %d characters, more than the %d the field takes", name, given.count,
                      entry.maxLength);
  return TrimTrailingBlanks(value);
}

}  // namespace

bool ConfigureRequest::AnySet() const {
  // The flags are asked, not the values, because an empty value is a valid one: --set=bbs= stores
  // an empty BBS name.
  for (bool given : set)
    if (given) return true;
  return false;
}

ConfigureRequest ReadConfigureOptions(int argc, char** argv) {
  ConfigureRequest request;
  CommandLine line{argc, argv, Options, Synopsis, Help};
  GivenOption option;
  // The locale is read once, by the first option that converts: a run of the form alone has
  // its terminal read it, and --help, --version and --check need none.
  bool localeRead = false;
  const auto readLocale = [&] {
    if (!localeRead) request.locale = ReadLocaleCharset();
    localeRead = true;
  };
  while (NextOption(line, option)) {
    if (option.id == Check) {
      request.check = true;
      continue;
    }
    if (option.id == Get) {
      // Field 0 is a real field and -1 means none, hence the test for 0 or more.
      if (request.get >= 0) RefuseCommandLine("--get may be given once only");
      request.get = FieldNamed(option.value, std::strlen(option.value));
      readLocale();
      continue;
    }
    // The first equals sign divides field from value, so the value may hold more of them: bbs=A=B
    // stores "A=B".
    const char* equals = std::strchr(option.value, '=');
    if (equals == nullptr) RefuseCommandLine("--set '%s': give it as FIELD=VALUE", option.value);
    const int field = FieldNamed(option.value, static_cast<size_t>(equals - option.value));
    // Needed before the conversion on the next line, which uses request.locale. An unknown field
    // has been refused by now.
    readLocale();
    // When a field is given twice, the later value replaces the earlier one.
    request.values[field] = ValueForField(field, equals + 1, request.locale);
    request.set[field] = true;
  }
  // Tested after the loop, so that the order of the options does not matter.
  if (request.check && (request.AnySet() || request.get >= 0))
    RefuseCommandLine("--check is given alone, without --get or --set");
  return request;
}

void RunWithoutForm(const ConfigureRequest& request) {
  OpenConsole(NoTerminalDevice());
  if (request.check) {
    const Findings findings = FindingsOf(ReadConfiguration(), NameInWords(ConfigurationFileName).text);
    for (int i = 0; i < findings.count; ++i) {
      const char* text = findings.items[i].text;
      CheckIo(WriteStandardOutput(reinterpret_cast<const uint8_t*>(text), static_cast<int>(std::strlen(text))),
              CheckWrite);
    }
    // Ends the program here, so a check does not reach the code below that writes.
    EndProgram(findings.count > 0 ? 1 : 0);
  }
  if (request.AnySet()) {
    if (!ConfigurationFilePresent()) WriteDefaultConfiguration();
    // Taken before the load and held through the save. Without it, another update could save
    // between the two and have its change overwritten by the older values read here.
    LockConfigurationUpdate();
    RemoveLeftoverSaves();
    FieldValues values = LoadConfiguration();
    // Only the fields given are replaced. The others go back as they were just read.
    for (int k = 0; k < FieldCount; ++k)
      if (request.set[k]) values[k] = request.values[k];
    SaveConfiguration(values);
  }
  if (request.get >= 0) {
    // Read from the file again, even after --set, so what is printed is what was stored. Without
    // --set a missing file is not made: the load ends the program with error 2.
    LocaleText shown = ToLocaleText(LoadConfiguration()[request.get], request.locale);
    shown.bytes[shown.length] = '\n';  // in place of the NUL: the line is written whole or fails whole
    // A value that did not get out (a full disk behind the redirection) is not a success.
    CheckIo(WriteStandardOutput(reinterpret_cast<const uint8_t*>(shown.bytes), shown.length + 1), GetWrite);
  }
  EndProgram(0);
}
