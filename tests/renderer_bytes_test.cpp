// The renderer's exact bytes where they are fixed: nothing before the program draws,
// the cursor's shape, the bell, the clear, restoring, and the cost of typing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "console.h"
#include "memory_console.h"
#include "render/renderer.h"
#include "terminal/terminal_profile.h"
#include "vterm_device.h"

namespace {

// The console's copy (driven by the real routines) and one terminal's view of it.
class RendererBytes : public testing::Test {
 protected:
  void SetUp() override { UseMemoryConsole(); }
  void Use(const char* term, bool utf8 = true) {
    profile = ProfileForTerminal(term, utf8);
    ResetTerminalView(view);
    view.userShapeKnown = true;  // as once the terminal told its own shape
  }
  std::string Frame() {
    out.length = 0;
    RenderFrame(TheScreenCopy(), view, profile, out);
    return {out.bytes, static_cast<size_t>(out.length)};
  }
  TerminalProfile profile;
  TerminalView view;
  OutputBuffer out;
};

TEST_F(RendererBytes, NothingIsSentBeforeTheProgramDraws) {
  Use("xterm-256color");
  PlaceCursor(10, 10);
  SetForeground(3);
  SetBackground(4);
  EXPECT_EQ(Frame(), "");  // the cursor stays below the shell's prompt
  SetCursorShape(255, 12);
  EXPECT_EQ(Frame(), "\x1b[?25l");
  EXPECT_EQ(Frame(), "");
}

struct ShapeCase {
  const char* term;
  uint8_t start, end;
  const char* bytes;
};

class CursorShapes : public RendererBytes, public testing::WithParamInterface<ShapeCase> {};

TEST_P(CursorShapes, ShownHiddenAndShaped) {
  const ShapeCase& c = GetParam();
  Use(c.term);
  SetCursorShape(c.start, c.end);
  EXPECT_EQ(Frame(), c.bytes);
  EXPECT_EQ(Frame(), "");  // sent once
}

// Once the terminal told its own shape (see NoShapeUntilTheTerminalToldItsOwn).
INSTANTIATE_TEST_SUITE_P(Shapes, CursorShapes,
                         testing::Values(ShapeCase{"xterm", 12, 13, "\x1b[3 q\x1b[?25h"},  // blinking underline
                                         ShapeCase{"xterm", 6, 7, "\x1b[3 q\x1b[?25h"},
                                         ShapeCase{"xterm", 5, 7, "\x1b[1 q\x1b[?25h"},  // blinking block
                                         ShapeCase{"xterm", 0, 7, "\x1b[1 q\x1b[?25h"},
                                         ShapeCase{"tmux-256color", 12, 13, "\x1b[3 q\x1b[?25h"},
                                         ShapeCase{"rxvt-unicode", 0, 7, "\x1b[1 q\x1b[?25h"},
                                         ShapeCase{"xterm", 255, 12, "\x1b[?25l"},
                                         ShapeCase{"xterm", 32, 0, "\x1b[?25l"},
                                         ShapeCase{"linux", 12, 13, "\x1b[?25h"},  // no DECSCUSR there
                                         ShapeCase{"linux", 0, 7, "\x1b[?25h"},
                                         ShapeCase{"linux", 0x20, 7, "\x1b[?25l"}));

TEST_F(RendererBytes, ShapeChangesSendOnlyWhatChanged) {
  Use("xterm");
  SetCursorShape(12, 13);
  Frame();
  SetCursorShape(255, 12);
  EXPECT_EQ(Frame(), "\x1b[?25l");
  SetCursorShape(12, 13);
  EXPECT_EQ(Frame(), "\x1b[?25h");
  SetCursorShape(0, 7);
  EXPECT_EQ(Frame(), "\x1b[1 q");
}

// Until the terminal has told its own shape, none is sent: the cursor is shown and hidden in
// the user's shape, which nothing could give back.
TEST_F(RendererBytes, NoShapeUntilTheTerminalToldItsOwn) {
  Use("xterm");
  view.userShapeKnown = false;
  SetCursorShape(12, 13);
  EXPECT_EQ(Frame(), "\x1b[?25h");
  SetCursorShape(0, 7);
  EXPECT_EQ(Frame(), "");
  view.userShapeKnown = true;
  EXPECT_EQ(Frame(), "\x1b[1 q");
}

// Nothing but line characters goes out while the line-drawing set is chosen: a blank, a
// capital or a digit after a box character comes after the switch back (urxvt, st and mlterm
// change them there).
TEST_F(RendererBytes, OnlyLineCharactersInTheLineDrawingSet) {
  Use("xterm", false);
  PlaceCursor(1, 1);
  PutText(ShortString("\xb3 S1\xc4"));
  EXPECT_EQ(Frame(), "\x1b[H\x1b(0\x1b[mx\x1b(B S1\x1b(0q");
}

struct SoundCase {
  const char* term;
  int hertz;
  const char* bytes;
};

class Tones : public testing::TestWithParam<SoundCase> {};

TEST_P(Tones, BellWithPitchOnTheLinuxConsole) {
  OutputBuffer out;
  RenderTone(GetParam().hertz, ProfileForTerminal(GetParam().term, true), out);
  EXPECT_EQ(std::string(out.bytes, static_cast<size_t>(out.length)), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(Sounds, Tones,
                         testing::Values(SoundCase{"xterm", 0, "\a"}, SoundCase{"xterm", 110, "\a"},
                                         SoundCase{"screen", 440, "\a"},
                                         SoundCase{"linux", 110, "\x1b[10;110]\x1b[11;50]\a"},
                                         SoundCase{"linux", 0, "\x1b[10]\x1b[11]\a"}));

struct RestoreCase {
  const char* term;
  bool utf8;
  const char* bytes;
};

class Restores : public testing::TestWithParam<RestoreCase> {};

TEST_P(Restores, ColoursCharacterSetCursorAndBell) {
  const TerminalProfile profile = ProfileForTerminal(GetParam().term, GetParam().utf8);
  OutputBuffer out;
  RenderRestore(profile, out);
  EXPECT_EQ(std::string(out.bytes, static_cast<size_t>(out.length)), GetParam().bytes);
  out.length = 0;
  RenderCursorShapeBack(profile, 4, out);  // the shape the terminal answered it had
  EXPECT_EQ(std::string(out.bytes, static_cast<size_t>(out.length)), !profile.kind.cursorShape ? "" : "\x1b[4 q");
}

// The shape is put back only as the terminal answered it: no kind's own reset is ever sent,
// since none gives a user's bar or underline back.
INSTANTIATE_TEST_SUITE_P(
    Terminals, Restores,
    testing::Values(RestoreCase{"xterm-256color", true, "\x1b[m\x1b[?25h"},
                    RestoreCase{"xterm", false, "\x1b[m\x1b(B\x1b[?25h"},  // line drawing was in use
                    RestoreCase{"rxvt-unicode-256color", true, "\x1b[m\x1b[?25h"},
                    RestoreCase{"tmux-256color", true, "\x1b[m\x1b[?25h"},
                    RestoreCase{"vte-256color", true, "\x1b[m\x1b[?25h"},
                    RestoreCase{"screen", true, "\x1b[m\x1b[?25h"},
                    RestoreCase{"linux", false, "\x1b[m\x1b[?25h\x1b[10]\x1b[11]"},
                    RestoreCase{"ansi", false, "\x1b[m\x1b[?7h\x1b[?25h"}));  // wrap back on

TEST_F(RendererBytes, ClearIsTheTerminalsOwnInTheBackgroundWhereItErasesSo) {
  Use("xterm-256color");
  SetBackground(1);
  ClearScreen();
  EXPECT_EQ(Frame(), "\x1b[0;44m\x1b[H\x1b[2J");
  ClearScreen();  // a second clear is sent again, even with nothing else changed
  EXPECT_EQ(Frame(), "\x1b[H\x1b[2J");
}

TEST_F(RendererBytes, ClearOnTheSafePathIsInTheDefaultBackgroundThenBlanksAreDrawn) {
  Use("screen");
  SetBackground(1);
  ClearScreen();
  const std::string frame = Frame();
  ASSERT_EQ(frame.rfind("\x1b[m\x1b[H\x1b[2J\x1b[44m", 0), 0u) << frame;
  EXPECT_EQ(std::count(frame.begin(), frame.end(), ' '), ScreenRows * ScreenColumns);
}

// The frame a program ends with, after a form in white on blue was drawn and sent.
struct LastFrameCase {
  const char* name;
  const char* term;
  void (*end)();       // what the program does after the form, before it ends
  bool flushedBefore;  // a frame went out between that and the end
  const char* bytes;   // the last frame; null: the same as an ordinary frame
};

void ClearInWhiteOnBlack() {
  SetForeground(15);
  SetBackground(0);
  ClearScreen();
}
void ClearInTheTerminalsOwnColours() {
  ResetConsoleState();
  ClearScreen();
}
void ClearThenDraw() {
  ClearInWhiteOnBlack();
  PutText("x");
}
void ClearThenPlaceTheCursor() {
  ClearInWhiteOnBlack();
  PlaceCursor(5, 5);
}

class LastFrames : public RendererBytes, public testing::WithParamInterface<LastFrameCase> {};

TEST_P(LastFrames, AJustClearedScreenIsGivenBackInTheTerminalsOwnColours) {
  const LastFrameCase& c = GetParam();
  Use(c.term);
  SetForeground(15);
  SetBackground(1);
  PlaceCursor(1, 5);
  PutText("\xda\xc4\xc4\xbf");
  Frame();
  c.end();
  if (c.flushedBefore) Frame();
  TerminalView ordinary = view;
  std::string expected;
  if (c.bytes) {
    expected = c.bytes;
  } else {
    OutputBuffer plain;
    RenderFrame(TheScreenCopy(), ordinary, profile, plain);
    expected.assign(plain.bytes, static_cast<size_t>(plain.length));
  }
  out.length = 0;
  RenderLastFrame(TheScreenCopy(), view, profile, out);
  EXPECT_EQ(PrintableBytes({out.bytes, static_cast<size_t>(out.length)}), PrintableBytes(expected));
}

INSTANTIATE_TEST_SUITE_P(
    Ends, LastFrames,
    testing::Values(LastFrameCase{"ClearedInColour", "xterm-256color", ClearInWhiteOnBlack, false, "\x1b[m\x1b[H\x1b[2J"},
                    // No erase in colour there, and yet no screen of drawn blanks.
                    LastFrameCase{"ClearedInColourOnScreen", "screen", ClearInWhiteOnBlack, false, "\x1b[m\x1b[H\x1b[2J"},
                    // The clear in white on black went out already: cleared again.
                    LastFrameCase{"ClearedAndSent", "xterm-256color", ClearInWhiteOnBlack, true, "\x1b[m\x1b[H\x1b[2J"},
                    LastFrameCase{"ClearedAndSentOnScreen", "screen", ClearInWhiteOnBlack, true, "\x1b[m\x1b[H\x1b[2J"},
                    LastFrameCase{"ClearedThenTheCursorPlaced", "xterm-256color", ClearThenPlaceTheCursor, false,
                                  "\x1b[m\x1b[H\x1b[2J\x1b[5;5H"},
                    // Drawn on since, or cleared in the terminal's own colours: as any frame.
                    LastFrameCase{"DrawnOnSinceTheClear", "xterm-256color", ClearThenDraw, false, nullptr},
                    LastFrameCase{"ClearedInItsOwnColours", "screen", ClearInTheTerminalsOwnColours, false, nullptr},
                    LastFrameCase{"ClearedInItsOwnColoursAndSent", "xterm-256color", ClearInTheTerminalsOwnColours,
                                  true, ""}),
    [](const testing::TestParamInfo<LastFrameCase>& param) { return std::string(param.param.name); });

TEST_F(RendererBytes, ATypedCharacterIsOneByteAndBackspaceThree) {
  for (const char* term : {"xterm-256color", "screen", "linux", "ansi"}) {
    UseMemoryConsole();
    Use(term, false);
    SetBackground(1);
    ClearScreen();
    PlaceCursor(41, 7);
    SetForeground(0);
    SetBackground(7);
    PutText("a");
    Frame();
    PutText("b");  // the colours may still have to be set after the rest of the screen
    Frame();
    PutText("c");
    EXPECT_EQ(Frame(), "c") << term;
    PutText("\b \b");
    EXPECT_EQ(Frame(), "\b \b") << term;
  }
}

// Runs of one character, as the form's box lines and blank rows are, go out written in
// full on every terminal, also when only their colours change: never as the repeat
// control, which many terminals that take xterm's name lack.
struct RunCase {
  const char* term;
  bool utf8;
};

class RunsWrittenOut : public RendererBytes, public testing::WithParamInterface<RunCase> {};

TEST_P(RunsWrittenOut, NeverAsTheRepeatControl) {
  Use(GetParam().term, GetParam().utf8);
  const std::string where = std::string(GetParam().term) + (GetParam().utf8 ? " UTF-8" : "");
  const ShortString top("\xda" + std::string(78, '\xc4') + "\xbf");
  const ShortString side("\xb3" + std::string(78, ' ') + "\xb3");
  SetBackground(0);
  ClearScreen();
  for (const int background : {1, 7}) {
    SetForeground(15);
    SetBackground(static_cast<uint8_t>(background));
    PlaceCursor(1, 5);
    PutText(top);
    PutText(side);
    PutText(top);
    PlaceCursor(1, 12);
    PutText(std::string(79, 'o').c_str());
    PlaceCursor(1, 14);
    PutText(std::string(79, ' ').c_str());
    const std::string frame = Frame();
    EXPECT_FALSE(HasRepeatControl(frame)) << where << ": " << PrintableBytes(frame);
    EXPECT_GE(std::count(frame.begin(), frame.end(), 'o'), 79) << where;
  }
}

INSTANTIATE_TEST_SUITE_P(Terminals, RunsWrittenOut,
                         testing::Values(RunCase{"xterm-256color", true}, RunCase{"xterm", false},
                                         RunCase{"tmux-256color", true}, RunCase{"screen", true},
                                         RunCase{"screen-256color", false}, RunCase{"linux", true},
                                         RunCase{"linux", false}, RunCase{"vt100", false}, RunCase{"rxvt", true},
                                         RunCase{"ansi", false}, RunCase{"syncterm", false},
                                         RunCase{"cons25", false}, RunCase{"xterm-kitty", true}));

// Such terminals may wrap at once after column 80, and scroll on the last cell.
TEST_F(RendererBytes, Cp437TerminalsHaveTheAutomaticWrapOffWhileDrawing) {
  Use("ansi", false);
  PutText("x");
  EXPECT_EQ(Frame(), "\x1b[H\x1b[?7l\x1b[mx");
  ForgetTerminalView(view);  // back from a suspension: the shell may have turned it on again
  EXPECT_EQ(Frame(), "\x1b[H\x1b[?7l\x1b[mx");
  Use("xterm-256color");
  EXPECT_EQ(Frame(), "\x1b[H\x1b[mx");  // others wait to wrap, and are left alone
}

// Every cell in other colours than its neighbours, box characters and letters taking
// turns through the line-drawing set: the longest frame there is fits the buffer.
TEST_F(RendererBytes, TheLongestFrameFitsTheBuffer) {
  for (const char* term : {"xterm", "vt100", "xterm-256color"}) {
    UseMemoryConsole();
    Use(term, std::string(term) == "xterm-256color");
    ClearScreen();
    for (int i = 0; i < ScreenRows * ScreenColumns - 1; ++i) {
      SetForeground(static_cast<uint8_t>(i % 32));
      SetBackground(static_cast<uint8_t>(i / 2 % 8));
      PutText(CharacterString(i % 2 ? 'q' : 197));
    }
    const std::string frame = Frame();
    EXPECT_LT(frame.size(), sizeof out.bytes) << term;
    EXPECT_EQ(out.lost, 0) << term;
    EXPECT_GT(frame.size(), 15000u) << term;  // the case is as bad as it should be
  }
}

// Bytes past the buffer's end go to its drain (the terminal, in more than one write),
// or, with none, are counted as lost: never dropped unseen.
std::string Drained;
void DrainToString(OutputBuffer& full) {
  Drained.append(full.bytes, static_cast<size_t>(full.length));
  full.length = 0;
}

TEST(OutputBufferAppend, PastTheEndGoesToTheDrainOrIsCounted) {
  static OutputBuffer out;
  std::string expected;
  for (int i = 0; expected.size() < sizeof out.bytes + 100; ++i) expected += "piece " + std::to_string(i) + ";";
  for (bool drain : {true, false}) {
    out = OutputBuffer{};
    out.drain = drain ? DrainToString : nullptr;
    Drained.clear();
    for (size_t at = 0; at < expected.size(); at += 7)
      Append(out, expected.data() + at, static_cast<int>(std::min<size_t>(7, expected.size() - at)));
    const std::string kept = Drained + std::string(out.bytes, static_cast<size_t>(out.length));
    if (drain) {
      EXPECT_EQ(kept, expected);
      EXPECT_EQ(out.lost, 0);
    } else {
      EXPECT_EQ(kept, expected.substr(0, sizeof out.bytes));
      EXPECT_EQ(out.lost, static_cast<long>(expected.size() - sizeof out.bytes));
    }
  }
}

TEST_F(RendererBytes, RepaintAfterForgettingSendsOnlyWhatTheProgramDrew) {
  Use("xterm-256color");
  PlaceCursor(5, 3);
  PutText("hi");
  const std::string first = Frame();
  ForgetTerminalView(view);
  EXPECT_EQ(Frame(), first);  // no clear: the program never cleared
  RedrawScreen();  // a redraw asked for by the program
  EXPECT_EQ(Frame(), first);
  EXPECT_EQ(Frame(), "");
}

}  // namespace
