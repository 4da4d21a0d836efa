#include "terminal/terminal_profile.h"

#include <cstring>

namespace {

// Terminals that show code page 437 themselves (BBS and PC console terminals).
constexpr const char* Cp437Terminals[] = {"ansi", "pcansi", "ansi-bbs", "syncterm", "scoansi", "cons25"};

// What a terminal honours, by name.  A name ending in '*' covers every name that starts
// with the rest; the first that matches is the kind.  Anything not listed gets the safe path:
// blanks drawn, no ECH, no keyboard protocol question.
//
// The keyboard protocol's question (`CSI ? u`) goes only to kinds that are known to ignore a
// private CSI they do not know; the Linux console and the BBS terminals are not asked (a
// PC-style terminal may take CSI u as "restore the cursor").
struct TerminalKind {
  const char* name;
  bool eraseInBackground;
  bool eraseCharacters;
  bool asksKeyboardProtocol;
};
constexpr TerminalKind TerminalKinds[] = {
    {"xterm*", true, true, true},      {"tmux*", true, true, true},    {"linux", true, true, false},
    {"rxvt*", true, true, true},       {"putty*", true, true, false},  {"vte*", true, true, true},
    {"gnome*", true, true, true},      {"konsole*", true, true, true}, {"alacritty*", true, true, true},
    {"kitty*", true, true, true},      {"foot*", true, true, true},    {"wezterm*", true, true, true},
    {"ghostty*", true, true, true},    {"st", true, true, true},       {"st-*", true, true, true},
    {"syncterm", true, true, false},   {"cons25", true, false, false}, {"screen*", false, false, true},
    {"mlterm*", false, false, true},
};

// Who the terminal says it is (its DA2 answer: CSI > type ; version ; ... c), for the kinds
// known to answer DECRQSS for the cursor style (`DCS 1 $ r Ps SP q ST`): xterm from patch 252,
// which brought DECSCUSR, under each terminal type it may be set to; VTE (65, or 1 with its
// version above 4000 in older releases), kitty and foot (1, above 4000); mlterm (24); mintty
// (77); libvterm (0;100).  PuTTY (0;136), konsole (1;115), urxvt (85), screen (83), tmux (84)
// and alacritty (0, above 1000) are not: PuTTY draws a control string's text.
struct AnsweringKind {
  int type;
  int leastVersion, mostVersion;
};
constexpr AnsweringKind AnsweringKinds[] = {
    {0, 252, 999},   {1, 252, 999},   {2, 252, 999},   {18, 252, 999},  {19, 252, 999}, {24, 0, 1 << 30},
    {41, 252, 999},  {61, 252, 999},  {62, 252, 999},  {63, 252, 999},  {64, 252, 999}, {65, 252, 999},
    {65, 4000, 1 << 30}, {1, 4000, 1 << 30}, {77, 0, 1 << 30}, {0, 100, 100},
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
    profile.asksKeyboardProtocol = kind.asksKeyboardProtocol;
    break;
  }
  profile.linuxConsole = linuxConsole;
  return profile;
}

bool KindAnswersCursorStyle(int type, int version) {
  for (const AnsweringKind& kind : AnsweringKinds)
    if (kind.type == type && version >= kind.leastVersion && version <= kind.mostVersion) return true;
  return false;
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
