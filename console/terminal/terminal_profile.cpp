#include "terminal/terminal_profile.h"

#include <cstring>

namespace {

// Terminals that show code page 437 themselves (BBS and PC console terminals).
constexpr const char* Cp437Terminals[] = {"ansi", "pcansi", "ansi-bbs", "syncterm", "scoansi", "cons25"};

// What a terminal honours, by name.  A name ending in '*' covers every name that starts
// with the rest.  Anything not listed gets the safe path: blanks drawn, no ECH, no REP.
// tmux repeats only an ASCII character with REP (a box line would come out as one
// corner and one dash), so it gets none.
struct TerminalKind {
  const char* name;
  bool eraseInBackground;
  bool eraseCharacters;
  bool repeatCharacter;
};
constexpr TerminalKind TerminalKinds[] = {
    {"xterm*", true, true, true},     {"tmux*", true, true, false},      {"linux", true, true, false},
    {"rxvt*", true, true, false},     {"putty*", true, true, false},    {"vte*", true, true, false},
    {"gnome*", true, true, false},    {"konsole*", true, true, false},  {"alacritty*", true, true, false},
    {"kitty*", true, true, false},    {"foot*", true, true, false},     {"st", true, true, false},
    {"st-*", true, true, false},      {"syncterm", true, true, false},  {"cons25", true, false, false},
};

bool TermNameMatches(const char* pattern, const char* term) {
  const size_t length = std::strlen(pattern);
  if (length > 0 && pattern[length - 1] == '*') return std::strncmp(pattern, term, length - 1) == 0;
  return std::strcmp(pattern, term) == 0;
}

bool SpeaksCp437(const char* term) {
  for (const char* name : Cp437Terminals)
    if (std::strcmp(name, term) == 0) return true;
  return false;
}

}  // namespace

TerminalProfile ProfileForTerminal(const char* term, bool utf8Locale) {
  if (!term) term = "";
  TerminalProfile profile;
  const bool linuxConsole = std::strcmp(term, "linux") == 0;
  if (SpeaksCp437(term))
    profile.charset = OutputCharset::Cp437;
  else if (utf8Locale)
    profile.charset = OutputCharset::Utf8;
  else if (linuxConsole || TermNameMatches("screen*", term))
    profile.charset = OutputCharset::Ascii;  // they ignore DEC line drawing in UTF-8 mode
  else
    profile.charset = OutputCharset::LineDrawing;
  for (const TerminalKind& kind : TerminalKinds) {
    if (!TermNameMatches(kind.name, term)) continue;
    profile.eraseInBackground = kind.eraseInBackground;
    profile.eraseCharacters = kind.eraseCharacters;
    profile.repeatCharacter = kind.repeatCharacter;
    break;
  }
  profile.linuxConsole = linuxConsole;
  return profile;
}

InputCharset InputCharsetFor(const TerminalProfile& profile) {
  switch (profile.charset) {
    case OutputCharset::Cp437:
      return InputCharset::Cp437;
    case OutputCharset::Utf8:
      return InputCharset::Utf8;
    default:
      return InputCharset::Ascii;
  }
}
