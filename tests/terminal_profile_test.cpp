// The terminal profile chosen from TERM and the locale's character set.
#include "terminal/terminal_profile.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct ProfileCase {
  const char* term;  // null: TERM unset
  bool utf8Locale;
  OutputCharset charset;
  bool eraseInBackground, eraseCharacters, cursorShape;
  InputCharset input;
};

constexpr OutputCharset Cp437 = OutputCharset::Cp437, Utf8 = OutputCharset::Utf8,
                        LineDrawing = OutputCharset::LineDrawing, Ascii = OutputCharset::Ascii;
constexpr InputCharset InCp437 = InputCharset::Cp437, InUtf8 = InputCharset::Utf8, InAscii = InputCharset::Ascii;

class TerminalProfileTable : public testing::TestWithParam<ProfileCase> {};

TEST_P(TerminalProfileTable, FromNameAndLocale) {
  const ProfileCase& c = GetParam();
  const TerminalProfile p = ProfileForTerminal(c.term, c.utf8Locale);
  const std::string term = c.term ? c.term : "(unset)";
  EXPECT_EQ(p.charset, c.charset) << term;
  EXPECT_EQ(p.kind.eraseInBackground, c.eraseInBackground) << term;
  EXPECT_EQ(p.kind.eraseCharacters, c.eraseCharacters) << term;
  EXPECT_EQ(p.kind.cursorShape, c.cursorShape) << term;
  EXPECT_EQ(InputCharsetFor(p), c.input) << term;
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, TerminalProfileTable,
    testing::Values(
        // Code page 437 terminals win over the locale.
        ProfileCase{"ansi", true, Cp437, false, false, true, InCp437},
        ProfileCase{"pcansi", false, Cp437, false, false, true, InCp437},
        ProfileCase{"ansi-bbs", true, Cp437, false, false, true, InCp437},
        ProfileCase{"syncterm", true, Cp437, true, true, true, InCp437},
        ProfileCase{"scoansi", false, Cp437, false, false, true, InCp437},
        ProfileCase{"cons25", false, Cp437, true, false, true, InCp437},
        ProfileCase{"ansi-m", true, Utf8, false, false, true, InUtf8},  // not the same name
        // xterm and its kin erase in the colour set.
        ProfileCase{"xterm-256color", true, Utf8, true, true, true, InUtf8},
        ProfileCase{"xterm", false, LineDrawing, true, true, true, InAscii},
        ProfileCase{"tmux-256color", true, Utf8, true, true, true, InUtf8},
        ProfileCase{"rxvt-unicode-256color", true, Utf8, true, true, true, InUtf8},
        ProfileCase{"putty", true, Utf8, true, true, true, InUtf8},
        ProfileCase{"alacritty", true, Utf8, true, true, true, InUtf8},
        ProfileCase{"foot", true, Utf8, true, true, true, InUtf8},
        // The Linux console: its own bell and cursor; + - | outside UTF-8.
        ProfileCase{"linux", true, Utf8, true, true, false, InUtf8},
        ProfileCase{"linux", false, Ascii, true, true, false, InAscii},
        // screen does not erase in the colour set, and ignores line drawing in UTF-8 mode.
        ProfileCase{"screen", true, Utf8, false, false, true, InUtf8},
        ProfileCase{"screen.xterm-256color", false, Ascii, false, false, true, InAscii},
        // Unknown terminals get the safe path.
        ProfileCase{"vt100", false, LineDrawing, false, false, true, InAscii},
        ProfileCase{"xterm-kitty", true, Utf8, true, true, true, InUtf8},
        ProfileCase{"", true, Utf8, false, false, true, InUtf8},
        ProfileCase{nullptr, false, LineDrawing, false, false, true, InAscii}));

// What each kind is expected to have, row by row of the kinds' table, and a name of that
// kind the row must be the first to match.  PC-style terminals show code page 437 and are
// not asked the keyboard question; linux and screen ignore DEC line drawing in UTF-8 mode;
// xterm and its kin, tmux, linux, rxvt and putty erase in the colour set, screen does not;
// on the Linux console the cursor is only hidden and shown, and Tone sets the bell's pitch
// and a length of 50 ms with that console's own sequences, put back at the restore; the
// keyboard protocol is asked of the kinds known to take the question harmlessly.
struct KindCase {
  const char* row;   // the row's name in the table
  const char* term;  // a name of that kind
  bool speaksCp437, lineDrawingSet, eraseInBackground, eraseCharacters, asksKeyboardProtocol, cursorShape,
      wrapsAtOnce;
  const char *toneLead, *toneTail, *toneDefaults;
};

// Columns: code page 437, line drawing, bce, ECH, keyboard question, cursor shape, wraps at once.
constexpr KindCase KindCases[] = {
    {"xterm*", "xterm-256color", false, true, true, true, true, true, false, nullptr, nullptr, nullptr},
    {"tmux*", "tmux-256color", false, true, true, true, true, true, false, nullptr, nullptr, nullptr},
    {"linux", "linux", false, false, true, true, false, false, false, "\x1b[10;", "]\x1b[11;50]", "\x1b[10]\x1b[11]"},
    {"rxvt*", "rxvt-unicode-256color", false, true, true, true, true, true, false, nullptr, nullptr, nullptr},
    {"putty*", "putty-256color", false, true, true, true, false, true, false, nullptr, nullptr, nullptr},
    {"vte*", "vte-256color", false, true, true, true, true, true, false, nullptr, nullptr, nullptr},
    {"gnome*", "gnome-256color", false, true, true, true, true, true, false, nullptr, nullptr, nullptr},
    {"konsole*", "konsole-256color", false, true, true, true, true, true, false, nullptr, nullptr, nullptr},
    {"alacritty*", "alacritty", false, true, true, true, true, true, false, nullptr, nullptr, nullptr},
    {"kitty*", "kitty", false, true, true, true, true, true, false, nullptr, nullptr, nullptr},
    {"foot*", "foot-extra", false, true, true, true, true, true, false, nullptr, nullptr, nullptr},
    {"wezterm*", "wezterm", false, true, true, true, true, true, false, nullptr, nullptr, nullptr},
    {"ghostty*", "ghostty", false, true, true, true, true, true, false, nullptr, nullptr, nullptr},
    {"st", "st", false, true, true, true, true, true, false, nullptr, nullptr, nullptr},
    {"st-*", "st-256color", false, true, true, true, true, true, false, nullptr, nullptr, nullptr},
    {"syncterm", "syncterm", true, true, true, true, false, true, true, nullptr, nullptr, nullptr},
    {"cons25", "cons25", true, true, true, false, false, true, true, nullptr, nullptr, nullptr},
    {"screen*", "screen.xterm-256color", false, false, false, false, true, true, false, nullptr, nullptr, nullptr},
    {"mlterm*", "mlterm", false, true, false, false, true, true, false, nullptr, nullptr, nullptr},
    {"ansi", "ansi", true, true, false, false, false, true, true, nullptr, nullptr, nullptr},
    {"pcansi", "pcansi", true, true, false, false, false, true, true, nullptr, nullptr, nullptr},
    {"ansi-bbs", "ansi-bbs", true, true, false, false, false, true, true, nullptr, nullptr, nullptr},
    {"scoansi", "scoansi", true, true, false, false, false, true, true, nullptr, nullptr, nullptr},
};
// A terminal in no row: the safe path.
constexpr KindCase Unlisted{"", "vt100", false, true, false, false, false, true, false, nullptr, nullptr, nullptr};

void ExpectTraits(const TerminalKindTraits& t, const KindCase& c, const std::string& what) {
  EXPECT_EQ(t.speaksCp437, c.speaksCp437) << what;
  EXPECT_EQ(t.lineDrawingSet, c.lineDrawingSet) << what;
  EXPECT_EQ(t.eraseInBackground, c.eraseInBackground) << what;
  EXPECT_EQ(t.eraseCharacters, c.eraseCharacters) << what;
  EXPECT_EQ(t.asksKeyboardProtocol, c.asksKeyboardProtocol) << what;
  EXPECT_EQ(t.cursorShape, c.cursorShape) << what;
  EXPECT_EQ(t.wrapsAtOnce, c.wrapsAtOnce) << what;
  EXPECT_STREQ(t.toneLead, c.toneLead) << what;
  EXPECT_STREQ(t.toneTail, c.toneTail) << what;
  EXPECT_STREQ(t.toneDefaults, c.toneDefaults) << what;
}

const KindCase* ExpectedFor(const char* row) {
  for (const KindCase& c : KindCases)
    if (std::strcmp(c.row, row) == 0) return &c;
  return nullptr;
}

// Every trait of every row, and a name of each kind taken by its own row (first match wins).
TEST(TerminalKinds, EveryRowHasTheTraitsOfItsKind) {
  for (const TerminalKind& kind : TerminalKindTable()) {
    const KindCase* expected = ExpectedFor(kind.name);
    if (!expected) {
      ADD_FAILURE() << "no expectation for the row " << kind.name;
      continue;
    }
    ExpectTraits(kind.traits, *expected, std::string("row ") + kind.name);
  }
  for (const KindCase& c : KindCases) {
    bool listed = false;
    for (const TerminalKind& kind : TerminalKindTable()) listed = listed || std::strcmp(kind.name, c.row) == 0;
    EXPECT_TRUE(listed) << "no row " << c.row;
    ExpectTraits(ProfileForTerminal(c.term, true).kind, c, std::string("TERM=") + c.term);
  }
  ExpectTraits(ProfileForTerminal(Unlisted.term, true).kind, Unlisted, "TERM=vt100");
  ExpectTraits(ProfileForTerminal(nullptr, false).kind, Unlisted, "TERM unset");
}

}  // namespace
