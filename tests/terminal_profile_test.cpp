// The terminal profile chosen from TERM and the locale's character set.
#include "terminal/terminal_profile.h"

#include <gtest/gtest.h>

namespace {

struct ProfileCase {
  const char* term;  // null: TERM unset
  bool utf8Locale;
  OutputCharset charset;
  bool eraseInBackground, eraseCharacters, linuxConsole;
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
  EXPECT_EQ(p.eraseInBackground, c.eraseInBackground) << term;
  EXPECT_EQ(p.eraseCharacters, c.eraseCharacters) << term;
  EXPECT_EQ(p.linuxConsole, c.linuxConsole) << term;
  EXPECT_EQ(InputCharsetFor(p), c.input) << term;
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, TerminalProfileTable,
    testing::Values(
        // Code page 437 terminals win over the locale.
        ProfileCase{"ansi", true, Cp437, false, false, false, InCp437},
        ProfileCase{"pcansi", false, Cp437, false, false, false, InCp437},
        ProfileCase{"ansi-bbs", true, Cp437, false, false, false, InCp437},
        ProfileCase{"syncterm", true, Cp437, true, true, false, InCp437},
        ProfileCase{"scoansi", false, Cp437, false, false, false, InCp437},
        ProfileCase{"cons25", false, Cp437, true, false, false, InCp437},
        ProfileCase{"ansi-m", true, Utf8, false, false, false, InUtf8},  // not the same name
        // xterm and its kin erase in the colour set.
        ProfileCase{"xterm-256color", true, Utf8, true, true, false, InUtf8},
        ProfileCase{"xterm", false, LineDrawing, true, true, false, InAscii},
        ProfileCase{"tmux-256color", true, Utf8, true, true, false, InUtf8},
        ProfileCase{"rxvt-unicode-256color", true, Utf8, true, true, false, InUtf8},
        ProfileCase{"putty", true, Utf8, true, true, false, InUtf8},
        ProfileCase{"alacritty", true, Utf8, true, true, false, InUtf8},
        ProfileCase{"foot", true, Utf8, true, true, false, InUtf8},
        // The Linux console: its own bell and cursor; + - | outside UTF-8.
        ProfileCase{"linux", true, Utf8, true, true, true, InUtf8},
        ProfileCase{"linux", false, Ascii, true, true, true, InAscii},
        // screen does not erase in the colour set, and ignores line drawing in UTF-8 mode.
        ProfileCase{"screen", true, Utf8, false, false, false, InUtf8},
        ProfileCase{"screen.xterm-256color", false, Ascii, false, false, false, InAscii},
        // Unknown terminals get the safe path.
        ProfileCase{"vt100", false, LineDrawing, false, false, false, InAscii},
        ProfileCase{"xterm-kitty", true, Utf8, true, true, false, InUtf8},
        ProfileCase{"", true, Utf8, false, false, false, InUtf8},
        ProfileCase{nullptr, false, LineDrawing, false, false, false, InAscii}));

}  // namespace
