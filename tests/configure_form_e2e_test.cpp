// The real configure program in a terminal emulator: the form as a user sees it, the
// typical run from no file to a saved one, and moving the highlight with every common
// form of the keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "program_screens.h"
#include "pty_session.h"
#include "scratch_directory.h"
#include "vterm_device.h"

namespace {

const std::string Configure = CONFIGURE_BINARY;

class ConfigureForm : public testing::Test {
 protected:
  ScratchDirectory directory;
  PtySession session;

  VtermScreen& Screen() { return session.Screen(); }
  std::string File() { return ReadBytes(directory.path + "/tarnwick.cfg"); }

  // Started in the empty directory and showing the form with the defaults, field 1 marked, on
  // a terminal that tells its cursor style (so that the program sets the shape).
  void StartWithDefaults() {
    PtyOptions options = ProgramIn(Configure, directory.path);
    options.answersRequests = true;
    ASSERT_TRUE(session.Start(options)) << session.Error();
    ASSERT_TRUE(Shows(session, [&] { return FormDiffers(Screen(), DefaultValues, 1); }));
    ASSERT_FALSE(Screen().CursorVisible()) << "the cursor is hidden while browsing";
  }
};

TEST_F(ConfigureForm, TypicalRunFromNoFileToSaved) {
  StartWithDefaults();
  EXPECT_EQ(File(), DefaultFile) << "the defaults are written before the form is drawn";

  session.Send("\x1b[B\x1b[B");
  ASSERT_TRUE(Shows(session, [&] { return FormDiffers(Screen(), DefaultValues, 3); }));
  EXPECT_FALSE(Screen().CursorVisible());

  session.Send("\r");
  ASSERT_TRUE(Shows(session, [&] {
    const bool ready = Screen().CursorVisible() && Screen().CursorColumn() == 59 && Screen().CursorRow() == 8;
    return ready ? std::string() : "the cursor is not shown right after the third value\n";
  }));
  EXPECT_EQ(FormDiffers(Screen(), DefaultValues, 3), "") << "entering the editor draws nothing";
  // Scan lines 12 to 13 of a cell: a blinking underline.
  EXPECT_EQ(Screen().CursorShape(), VTERM_PROP_CURSORSHAPE_UNDERLINE);
  EXPECT_TRUE(Screen().CursorBlinking());

  session.Send("x");
  const std::array<std::string, 3> edited = {"System Operator", "Ferrandel", "C:\\Ra\\Dorinfo1.DefX"};
  ASSERT_TRUE(Shows(session, [&] { return FormDiffers(Screen(), edited, 3); }));
  EXPECT_EQ(Screen().CursorColumn(), 60);
  EXPECT_TRUE(Screen().CursorVisible());

  session.Send("\r");
  ASSERT_TRUE(Shows(session, [&] { return Screen().CursorVisible() ? "the cursor is still shown\n" : ""; }));
  EXPECT_EQ(FormDiffers(Screen(), edited, 3), "");

  session.Send("\x1b");
  ASSERT_TRUE(Shows(session, [&] { return FormDiffers(Screen(), edited, 3, true); }));
  EXPECT_TRUE(Screen().CursorVisible()) << "the cursor is shown at the question";
  EXPECT_EQ(Screen().CursorColumn(), 37);
  EXPECT_EQ(Screen().CursorRow(), 23);
  EXPECT_EQ(File(), DefaultFile) << "nothing is written before the answer";

  session.Send("y");
  EXPECT_EQ(EndingDiffers(session, 0), "");
  EXPECT_EQ(File(), "System Operator\r\nFerrandel\r\nC:\\Ra\\Dorinfo1.DefX\r\n");
  EXPECT_EQ(SnapshotDirectory(directory.path).size(), 1u) << Describe(SnapshotDirectory(directory.path));
  // Cleared in the terminal's own colours (the last clear gives the screen back), the
  // cursor shown at the top.
  EXPECT_EQ(ClearedScreenDiffers(Screen(), DefaultColour, DefaultColour), "");
  EXPECT_TRUE(Screen().CursorVisible());
  EXPECT_EQ(Screen().CursorShape(), VTERM_PROP_CURSORSHAPE_BLOCK) << "the terminal's default shape is back";
  EXPECT_EQ(Screen().CursorColumn(), 1);
  EXPECT_EQ(Screen().CursorRow(), 1);
  EXPECT_EQ(session.StandardOutput(), "");
  EXPECT_EQ(session.StandardError(), "");
}

TEST_F(ConfigureForm, InALargerTerminalTheFormIsAtTheTopLeftAndNothingBeyond) {
  PtyOptions options = ProgramIn(Configure, directory.path);
  options.columns = 100;
  options.rows = 30;
  ASSERT_TRUE(session.Start(options)) << session.Error();
  // What the shell showed before, over the whole terminal: the program's clear takes it all.
  std::string shell;
  for (int row = 1; row <= 30; ++row) shell += "\x1b[" + std::to_string(row) + ";1H" + std::string(100, '$');
  session.ShowOnScreen(shell);
  ASSERT_TRUE(Shows(session, [&] { return FormDiffers(Screen(), DefaultValues, 1); }));
  session.Send("\x1b[B\r!\r");
  ASSERT_TRUE(Shows(session, [&] {
    return FormDiffers(Screen(), {"System Operator", "Ferrandel!", "C:\\Ra\\Dorinfo1.Def"}, 2);
  }));
  Settle(session);
  std::string beyond;
  for (int row = 1; row <= 30; ++row)
    for (int column = row > 25 ? 1 : 81; column <= 100; ++column)
      if (Screen().CharAt(column, row) != ' ') beyond += std::to_string(column) + "," + std::to_string(row) + " ";
  EXPECT_EQ(beyond, "") << "cells outside the 80x25 screen not cleared, or drawn on";
  EXPECT_EQ(Screen().ScrolledLines(), 0);
}

// The answer to the save question, on a terminal larger than the screen: every cell of
// it is left blank in the terminal's own colours (the program's last clear gives the
// screen back), with one clear, not a screen of drawn blanks, also where the terminal
// does not erase in colour.
struct EndCase {
  const char* name;
  const char* term;
  const char* answer;
};

void PrintTo(const EndCase& c, std::ostream* out) { *out << c.name; }

class TheEnd : public ConfigureForm, public testing::WithParamInterface<EndCase> {};

TEST_P(TheEnd, LeavesTheTerminalInItsOwnColours) {
  PtyOptions options = ProgramIn(Configure, directory.path);
  options.environment = {{"TERM", GetParam().term}};
  options.columns = 100;
  options.rows = 30;
  ASSERT_TRUE(session.Start(options)) << session.Error();
  ASSERT_TRUE(Shows(session, [&] { return FormDiffers(Screen(), DefaultValues, 1); }));
  session.Send("\x1b");
  ASSERT_TRUE(Shows(session, [&] { return FormDiffers(Screen(), DefaultValues, 1, true); }));
  Settle(session);
  const size_t before = session.TerminalOutput().size();
  session.Send(GetParam().answer);
  EXPECT_EQ(EndingDiffers(session, 0), "");
  EXPECT_EQ(ClearedScreenDiffers(Screen(), DefaultColour, DefaultColour), "");
  EXPECT_TRUE(Screen().CursorVisible());
  EXPECT_EQ(Screen().CursorColumn(), 1);
  EXPECT_EQ(Screen().CursorRow(), 1);
  // The colours reset, the clear; then the terminal restored, with no shape: this terminal
  // answers DA1 alone, so the user's shape was never changed.
  EXPECT_EQ(PrintableBytes(session.TerminalOutput().substr(before)), PrintableBytes("\x1b[m\x1b[H\x1b[2J\x1b[m\x1b[?25h"));
}

const EndCase EndCases[] = {
    {"YesOnXterm", "xterm-256color", "y"},
    {"NoOnXterm", "xterm-256color", "n"},
    {"YesOnScreen", "screen", "y"},
    {"NoOnScreen", "screen", "n"},
};
INSTANTIATE_TEST_SUITE_P(Configure, TheEnd, testing::ValuesIn(EndCases),
                         [](const testing::TestParamInfo<EndCase>& c) { return std::string(c.param.name); });

// The terminal's name and locale, and how the box looks there.
struct CharacterCase {
  const char* name;
  const char* term;
  const char* locale;
  const BoxGlyphs* box;
};

void PrintTo(const CharacterCase& c, std::ostream* out) { *out << c.name; }

class FormCharacters : public ConfigureForm, public testing::WithParamInterface<CharacterCase> {};

TEST_P(FormCharacters, TheFormLooksTheSameButForTheBox) {
  PtyOptions options = ProgramIn(Configure, directory.path);
  options.environment = {{"TERM", GetParam().term}, {"LANG", GetParam().locale}, {"LC_ALL", GetParam().locale}};
  ASSERT_TRUE(session.Start(options)) << session.Error();
  const BoxGlyphs& box = *GetParam().box;
  ASSERT_TRUE(Shows(session, [&] { return FormDiffers(Screen(), DefaultValues, 1, false, box); }));
  session.Send("\x1b[B\x1b");
  ASSERT_TRUE(Shows(session, [&] { return FormDiffers(Screen(), DefaultValues, 2, true, box); }));
  session.Send("n");
  EXPECT_EQ(EndingDiffers(session, 0), "");
  EXPECT_EQ(File(), DefaultFile);
  if (std::string(GetParam().locale) == "C") {
    // Plain ASCII only: a byte from 128 to 159 would be a control code to the terminal.
    const std::string& sent = session.TerminalOutput();
    EXPECT_TRUE(std::all_of(sent.begin(), sent.end(), [](char c) { return static_cast<unsigned char>(c) < 128; }));
  }
}

const CharacterCase CharacterCases[] = {
    {"Utf8Glyphs", "xterm-256color", "C.UTF-8", &LineBox},
    {"LineDrawingSetInAPlainLocale", "xterm-256color", "C", &LineBox},
    {"LinuxConsoleInAPlainLocale", "linux", "C", &AsciiBox},
    {"ScreenInAPlainLocale", "screen", "C", &AsciiBox},
    {"Utf8GlyphsOnTheLinuxConsole", "linux", "C.UTF-8", &LineBox},
};
INSTANTIATE_TEST_SUITE_P(Configure, FormCharacters, testing::ValuesIn(CharacterCases),
                         [](const testing::TestParamInfo<CharacterCase>& c) { return std::string(c.param.name); });

// Keys typed in the form from field 1, and the field marked after them.
struct HighlightCase {
  const char* name;
  std::string keys;
  int marked;
};

void PrintTo(const HighlightCase& c, std::ostream* out) { *out << c.name; }

class HighlightMoves : public ConfigureForm, public testing::WithParamInterface<HighlightCase> {};

TEST_P(HighlightMoves, MarksTheFieldTheKeysLeadTo) {
  StartWithDefaults();
  session.Send(GetParam().keys);
  Settle(session);
  EXPECT_TRUE(Shows(session, [&] { return FormDiffers(Screen(), DefaultValues, GetParam().marked); }));
  EXPECT_FALSE(Screen().CursorVisible());
  EXPECT_TRUE(session.Running());
  EXPECT_EQ(File(), DefaultFile);
}

const std::string Up = "\x1b[A", Down = "\x1b[B";
const HighlightCase HighlightCases[] = {
    {"UpOnFirstWrapsToLast", Up, 3},
    {"UpAsSs3", "\x1bOA", 3},
    {"CtrlUpIsAnotherKey", "\x1b[1;5A" + Down, 2},  // extended code 141
    {"UpTwice", Up + Up, 2},
    {"DownOnce", Down, 2},
    {"DownAsSs3", "\x1bOB", 2},
    {"DownOnLastWrapsToFirst", Down + Down + Down, 1},
    {"EndAsCsiF", "\x1b[F", 3},
    {"EndAsSs3F", "\x1bOF", 3},
    {"EndAsCsi4Tilde", "\x1b[4~", 3},
    {"EndAsCsi8Tilde", "\x1b[8~", 3},
    {"PgDn", "\x1b[6~", 3},
    {"EndOnLastStaysThere", "\x1b[F\x1b[F", 3},
    {"HomeAsCsiH", Down + Down + "\x1b[H", 1},
    {"HomeAsSs3H", Down + "\x1bOH", 1},
    {"HomeAsCsi1Tilde", Down + "\x1b[1~", 1},
    {"HomeAsCsi7Tilde", Down + "\x1b[7~", 1},
    {"PgUp", Down + Down + "\x1b[5~", 1},
    {"HomeOnFirstStaysThere", "\x1b[H", 1},
    // Printable keys do nothing, also those whose code is an extended key's (H is 72, Up).
    {"UpperCaseHMovesNothing", "H" + Down, 2},
    {"UpperCasePMovesNothing", "PP" + Up, 3},
    {"LettersAndTabMoveNothing", "KMGIOQ\t" + Down, 2},
    {"LeftAndRightMoveNothing", "\x1b[D\x1b[C" + Down, 2},
    {"BackspaceMovesNothing", "\x7f\b" + Down, 2},
    {"UnknownSequenceIsDroppedWhole", "\x1b[99x" + Down, 2},
};
INSTANTIATE_TEST_SUITE_P(Configure, HighlightMoves, testing::ValuesIn(HighlightCases),
                         [](const testing::TestParamInfo<HighlightCase>& c) { return std::string(c.param.name); });

}  // namespace
