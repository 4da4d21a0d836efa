#include "terminal/terminal_profile.h"

#include <cstring>

namespace {

// What each kind of terminal honours, by name.  A name ending in '*' covers every name that
// starts with the rest, any other only itself; the rows are tried in order and the first that
// matches is the kind (no name today matches two rows).  Anything not listed gets the
// defaults, the safe path: blanks drawn, no ECH, no keyboard protocol question.
//
// The keyboard protocol's question (`CSI ? u`) goes only to kinds that are known to ignore a
// private CSI they do not know; the Linux console and the BBS terminals are not asked (a
// PC-style terminal may take CSI u as "restore the cursor").  The BBS and PC console
// terminals show code page 437 themselves and wrap as soon as column 80 is written.  The
// Linux console has no DECSCUSR, its own bell pitch and length, and like screen ignores DEC
// line drawing in UTF-8 mode.
constexpr TerminalKindTraits XtermKin{.eraseInBackground = true, .eraseCharacters = true, .asksKeyboardProtocol = true};
constexpr TerminalKindTraits PcTerminal{.speaksCp437 = true, .wrapsAtOnce = true};
constexpr TerminalKind TerminalKinds[] = {
    {"xterm*", XtermKin},
    {"tmux*", XtermKin},
    {"linux",
     {.lineDrawingSet = false,
      .eraseInBackground = true,
      .eraseCharacters = true,
      .cursorShape = false,
      .toneLead = "\x1b[10;",
      .toneTail = "]\x1b[11;50]",  // the pitch, and 50 ms
      .toneDefaults = "\x1b[10]\x1b[11]"}},
    {"rxvt*", XtermKin},
    {"putty*", {.eraseInBackground = true, .eraseCharacters = true}},
    {"vte*", XtermKin},
    {"gnome*", XtermKin},
    {"konsole*", XtermKin},
    {"alacritty*", XtermKin},
    {"kitty*", XtermKin},
    {"foot*", XtermKin},
    {"wezterm*", XtermKin},
    {"ghostty*", XtermKin},
    {"st", XtermKin},
    {"st-*", XtermKin},
    {"syncterm", {.speaksCp437 = true, .eraseInBackground = true, .eraseCharacters = true, .wrapsAtOnce = true}},
    {"cons25", {.speaksCp437 = true, .eraseInBackground = true, .wrapsAtOnce = true}},
    {"screen*", {.lineDrawingSet = false, .asksKeyboardProtocol = true}},
    {"mlterm*", {.asksKeyboardProtocol = true}},
    {"ansi", PcTerminal},
    {"pcansi", PcTerminal},
    {"ansi-bbs", PcTerminal},
    {"scoansi", PcTerminal},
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

}  // namespace

std::span<const TerminalKind> TerminalKindTable() { return TerminalKinds; }

TerminalProfile ProfileForTerminal(const char* term, bool utf8Locale) {
  if (!term) term = "";
  TerminalProfile profile;
  for (const TerminalKind& kind : TerminalKinds) {
    if (!TermNameMatches(kind.name, term)) continue;
    profile.kind = kind.traits;
    break;
  }
  if (profile.kind.speaksCp437)
    profile.charset = OutputCharset::Cp437;
  else if (utf8Locale)
    profile.charset = OutputCharset::Utf8;
  else if (!profile.kind.lineDrawingSet)
    profile.charset = OutputCharset::Ascii;
  else
    profile.charset = OutputCharset::LineDrawing;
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
