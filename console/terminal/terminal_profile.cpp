#include "terminal/terminal_profile.h"

#include <cstring>

namespace {

// Terminals that show code page 437 themselves (BBS and PC console terminals).
constexpr const char* Cp437Terminals[] = {"ansi", "pcansi", "ansi-bbs", "syncterm", "scoansi", "cons25"};

// What a terminal honours, by name.  A name ending in '*' covers every name that starts
// with the rest.  Anything not listed gets the safe path: blanks drawn, no ECH.
struct TerminalKind {
  const char* name;
  bool eraseInBackground;
  bool eraseCharacters;
};
constexpr TerminalKind TerminalKinds[] = {
    {"xterm*", true, true},     {"tmux*", true, true},      {"linux", true, true},
    {"rxvt*", true, true},     {"putty*", true, true},    {"vte*", true, true},
    {"gnome*", true, true},    {"konsole*", true, true},  {"alacritty*", true, true},
    {"kitty*", true, true},    {"foot*", true, true},     {"st", true, true},
    {"st-*", true, true},      {"syncterm", true, true},  {"cons25", true, false},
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
