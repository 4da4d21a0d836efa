#include "terminal/terminal_profile.h"

#include <cstring>

namespace {

// Terminals that show code page 437 themselves (BBS and PC console terminals).
constexpr const char* Cp437Terminals[] = {"ansi", "pcansi", "ansi-bbs", "syncterm", "scoansi", "cons25"};

// What a terminal honours, by name.  A name ending in '*' covers every name that starts
// with the rest.  Anything not listed gets the safe path: blanks drawn, no ECH.
//
// The cursor: xterm answers the request for its cursor style (DECRQSS with `SP q`, answered
// `DCS 1 $ r Ps SP q ST`, as its control sequences document says), so the shape it had is put
// back.  rxvt and st ignore the request, the Linux console has no cursor styles, and none of
// the other kinds is known to answer it; a terminal that only takes xterm's name (VTE,
// konsole) may not answer either: it ignores the request, and the kind's own reset below
// goes out at the end instead.  That reset is what the kind's terminfo entry gives as `Se`:
// the steady block (2) for xterm, rxvt and tmux, which take 0 as a blinking block; 0 for the
// rest, which take it as their own default shape.
struct TerminalKind {
  const char* name;
  bool eraseInBackground;
  bool eraseCharacters;
  bool answersCursorStyle;
  uint8_t cursorReset;
};
constexpr TerminalKind TerminalKinds[] = {
    {"xterm*", true, true, true, 2},      {"tmux*", true, true, false, 2},
    {"linux", true, true, false, 0},      {"rxvt*", true, true, false, 2},
    {"putty*", true, true, false, 0},     {"vte*", true, true, false, 0},
    {"gnome*", true, true, false, 0},     {"konsole*", true, true, false, 0},
    {"alacritty*", true, true, false, 0}, {"kitty*", true, true, false, 0},
    {"foot*", true, true, false, 0},      {"st", true, true, false, 0},
    {"st-*", true, true, false, 0},       {"syncterm", true, true, false, 0},
    {"cons25", true, false, false, 0},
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
    profile.answersCursorStyle = kind.answersCursorStyle;
    profile.cursorReset = kind.cursorReset;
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
