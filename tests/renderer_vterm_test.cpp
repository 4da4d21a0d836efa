// The renderer against a real terminal emulator: random runs of the console routines,
// rendered frame by frame into libvterm, must leave every drawn cell (character and
// colours) and the cursor as the console's copy has them, and every cell the program
// never drew as it was.  One run per terminal profile, with fixed seeds.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "console.h"
#include "console_device.h"
#include "cp437.h"
#include "renderer.h"
#include "vterm_screen.h"

namespace {

// The single-line box character libvterm shows for each code page 437 box character
// (179 to 218) drawn through DEC Special Graphics.
constexpr char16_t SingleLineBoxes[] = u"│┤┤┤┐┐┤│┐┘┘┘┐└┴┬├─┼├├└┌┴┬├─┼┴┴┬┬└└┌┌┼┼┘┌";
static_assert(sizeof(SingleLineBoxes) / sizeof(char16_t) - 1 == 40);

uint32_t ExpectedGlyph(uint8_t code, OutputCharset charset) {
  const bool box = code >= 179 && code <= 218;
  const bool ascii = code >= 32 && code <= 126;
  switch (charset) {
    case OutputCharset::Utf8:
      return code == 0 || code == 255 ? 32 : Cp437ToUnicode[code];
    case OutputCharset::Cp437:
      return ascii || (code >= 128 && code <= 254) ? Cp437ToUnicode[code] : 32;
    case OutputCharset::LineDrawing:
      return box ? SingleLineBoxes[code - 179] : ascii ? code : '?';
    case OutputCharset::Ascii:
      if (!box) return ascii ? code : '?';
      if (SingleLineBoxes[code - 179] == u'─') return '-';
      return SingleLineBoxes[code - 179] == u'│' ? '|' : '+';
  }
  return 0;
}

// libvterm's index of a PC colour (the PC's 1 is blue, the terminal's 4).
int TerminalColour(int pc) {
  constexpr int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return pc < 8 ? ansi[pc] : 8 + ansi[pc - 8];
}

struct SeenCell {
  uint32_t character;
  int foreground, background;
  friend bool operator==(const SeenCell&, const SeenCell&) = default;
};

// The terminal under test and the device that renders into it at each flush.
struct Rig {
  TerminalProfile profile;
  std::unique_ptr<VtermScreen> term;
  TerminalView view;
  OutputBuffer out;
  int tones = 0;
  bool highByteSent = false;           // a byte from 128 up, outside code page 437
  std::vector<SeenCell> before;        // what the terminal showed where the program never drew
  int scrolledBefore = 0;              // lines the scribbles scrolled
  // Cells the program drew at some flush: once the console's own scroll moves an
  // untouched cell there, the terminal cannot show what the shell had, so it is not checked.
  bool drawnOnce[ScreenRows][ScreenColumns] = {};
  std::string lastFrame;
};
Rig* Current = nullptr;

void Send(const OutputBuffer& out) {
  std::string bytes(out.bytes, static_cast<size_t>(out.length));
  if (Current->profile.charset == OutputCharset::Cp437) {
    // A code page 437 terminal shows each high byte as its glyph.
    std::string shown;
    for (unsigned char c : bytes) {
      if (c < 128) {
        shown.push_back(static_cast<char>(c));
        continue;
      }
      const uint32_t u = Cp437ToUnicode[c];
      if (u < 0x800) {
        shown.push_back(static_cast<char>(0xC0 | (u >> 6)));
      } else {
        shown.push_back(static_cast<char>(0xE0 | (u >> 12)));
        shown.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
      }
      shown.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
    bytes = shown;
  } else if (Current->profile.charset != OutputCharset::Utf8) {
    for (unsigned char c : bytes) Current->highByteSent = Current->highByteSent || c >= 128;
  }
  Current->lastFrame = bytes;
  Current->term->Feed(bytes);
}

void Flush(const ScreenCopy& screen) {
  for (int row = 0; row < ScreenRows; ++row)
    for (int column = 0; column < ScreenColumns; ++column)
      if (screen.cells[row][column].marks & MarkTouched) Current->drawnOnce[row][column] = true;
  Current->out.length = 0;
  RenderFrame(screen, Current->view, Current->profile, Current->out);
  Send(Current->out);
}

void ToneOf(const ScreenCopy& screen, int hertz) {
  Flush(screen);
  Current->out.length = 0;
  RenderTone(hertz, Current->profile, Current->out);
  Send(Current->out);
  ++Current->tones;
}

int NoKey(const ScreenCopy&) { return 13; }
bool NoBreak() { return false; }
void Nothing() {}
void NoBreakChecking(bool) {}
void NoPause(const ScreenCopy& screen, int) { Flush(screen); }
[[noreturn]] void NoEnd(const ScreenCopy&, int, const char*) { throw std::runtime_error("ended"); }

const ConsoleDevice VtermDevice = {Flush, NoKey, NoBreak, Nothing, NoBreakChecking, ToneOf, NoPause, NoEnd};

int Pick(std::mt19937& random, int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); }

SeenCell Seen(const VtermScreen& term, int column, int row) {
  return {term.CharAt(column, row), term.ForegroundAt(column, row), term.BackgroundAt(column, row)};
}

void Snapshot(Rig& rig) {
  rig.scrolledBefore = rig.term->ScrolledLines();
  rig.before.clear();
  for (int row = 1; row <= rig.term->Rows(); ++row)
    for (int column = 1; column <= rig.term->Columns(); ++column) rig.before.push_back(Seen(*rig.term, column, row));
}

// Random text, colours and cursor moves written straight to the terminal, as another
// program would (the shell before the start, or a scribble while suspended).
void Scribble(Rig& rig, std::mt19937& random) {
  std::string bytes;
  for (int i = 0; i < 60; ++i) {
    bytes += "\x1b[" + std::to_string(1 + Pick(random, rig.term->Rows())) + ";" +
             std::to_string(1 + Pick(random, rig.term->Columns())) + "H";
    bytes += "\x1b[" + std::to_string(30 + Pick(random, 8)) + ";" + std::to_string(40 + Pick(random, 8)) + "m";
    if (Pick(random, 4) == 0) bytes += "\x1b[1;4;7m";
    for (int n = static_cast<int>(Pick(random, 12)); n > 0; --n) bytes.push_back(static_cast<char>('!' + Pick(random, 90)));
  }
  if (Pick(random, 2)) bytes += "\x1b[?25l";
  rig.term->Feed(bytes);
  Snapshot(rig);
}

std::string Printable(const std::string& bytes) {
  std::string text;
  for (unsigned char c : bytes) {
    if (c == 27)
      text += "\\e";
    else if (c < 32 || c >= 127)
      text += "\\x" + std::to_string(c);
    else
      text.push_back(static_cast<char>(c));
  }
  return text;
}

// Every cell and the cursor against the console's copy.
void ExpectTerminalShowsCopy(const Rig& rig, const std::string& where) {
  const VtermScreen& term = *rig.term;
  for (int row = 1; row <= term.Rows(); ++row) {
    for (int column = 1; column <= term.Columns(); ++column) {
      // Built only when an assertion fails.
      const auto at = [&] {
        return where + " at " + std::to_string(column) + "," + std::to_string(row) + " after frame " +
               Printable(rig.lastFrame);
      };
      const bool inside = row <= ScreenRows && column <= ScreenColumns;
      const Cell* cell = inside ? &Screen.cells[row - 1][column - 1] : nullptr;
      if (!cell || !(cell->marks & MarkTouched)) {
        if (cell && rig.drawnOnce[row - 1][column - 1]) continue;
        const SeenCell then = rig.before[static_cast<size_t>((row - 1) * term.Columns() + column - 1)];
        if (Screen.clearCount > 0) {  // a clear clears the whole terminal, and nothing is drawn beyond it
          ASSERT_EQ(term.CharAt(column, row), 32u) << at();
        } else {
          ASSERT_EQ(Seen(term, column, row), then) << at();
        }
        continue;
      }
      const uint32_t glyph = ExpectedGlyph(cell->character, rig.profile.charset);
      ASSERT_EQ(term.CharAt(column, row), glyph) << at() << " code " << int(cell->character);
      const int background = (cell->marks & MarkOwnBackground) ? DefaultColour : TerminalColour((cell->attribute >> 4) & 7);
      ASSERT_EQ(term.BackgroundAt(column, row), background) << at();
      ASSERT_FALSE(term.OtherAttributesAt(column, row)) << at();
      if (glyph == 32) continue;  // a blank's foreground and blink do not show
      const int foreground = (cell->marks & MarkOwnForeground) ? DefaultColour : TerminalColour(cell->attribute & 15);
      ASSERT_EQ(term.ForegroundAt(column, row), foreground) << at();
      ASSERT_EQ(term.BlinkAt(column, row), (cell->attribute & 0x80) != 0) << at();
    }
  }
  ASSERT_EQ(term.ScrolledLines(), rig.scrolledBefore) << where << ": the terminal itself scrolled";
  ASSERT_EQ(term.Bells(), rig.tones) << where;
  ASSERT_FALSE(rig.highByteSent) << where;
  bool drawn = Screen.clearCount > 0;
  for (const auto& r : Screen.cells)
    for (const Cell& c : r) drawn = drawn || (c.marks & MarkTouched);
  if (drawn) {
    ASSERT_EQ(term.CursorColumn(), Screen.cursorColumn) << where;
    ASSERT_EQ(term.CursorRow(), Screen.cursorRow) << where;
  }
  if (Screen.cursorShapeSet) {
    ASSERT_EQ(term.CursorVisible(), !CursorHidden(Screen)) << where;
    if (!CursorHidden(Screen) && !rig.profile.linuxConsole) {
      ASSERT_EQ(term.CursorShape(), Screen.cursorStart >= 6 ? 2 : 1) << where;  // underline, block
      ASSERT_TRUE(term.CursorBlinking()) << where;
    }
  }
}

ShortString RandomText(std::mt19937& random) {
  ShortString text;
  const int length = static_cast<int>(Pick(random, 90));
  while (text.length < length) {
    const int kind = Pick(random, 10);
    uint8_t c;
    if (kind < 5) {
      c = static_cast<uint8_t>(32 + Pick(random, 95));
    } else if (kind < 7) {
      c = static_cast<uint8_t>(Pick(random, 256));  // any code, controls and glyphs of 0-31 included
    } else if (kind < 8) {
      constexpr uint8_t controls[] = {7, 8, 10, 13};
      c = controls[Pick(random, 4)];
      if (c == 7 && Pick(random, 4)) c = 8;  // fewer bells
    } else {
      // a run of one character: blanks and box lines, as the form has
      constexpr uint8_t repeated[] = {32, 32, 196, 205, 'x', 0};
      c = repeated[Pick(random, 6)];
      for (int n = static_cast<int>(Pick(random, 30)); n > 0; --n) text.Append(c);
    }
    text.Append(c);
  }
  return text;
}

void RandomOperation(std::mt19937& random) {
  switch (Pick(random, 16)) {
    case 0:
      if (Pick(random, 3) == 0) ClearScreen();
      break;
    case 1:
    case 2:
      PlaceCursor(static_cast<uint8_t>(Pick(random, 83)), static_cast<uint8_t>(Pick(random, 28)));
      break;
    case 3:
      SetForeground(static_cast<uint8_t>(Pick(random, 32)));
      break;
    case 4:
      SetBackground(static_cast<uint8_t>(Pick(random, 16)));
      break;
    case 5: {
      constexpr uint8_t shapes[][2] = {{12, 13}, {255, 12}, {0, 7}, {6, 7}, {32, 0}, {5, 7}};
      const auto& s = shapes[Pick(random, 6)];
      SetCursorShape(s[0], s[1]);
      break;
    }
    case 6:
      PutLine(RandomText(random));
      break;
    case 7:
      PlaceCursor(static_cast<uint8_t>(70 + Pick(random, 11)), 25);  // the last row and column
      PutText(RandomText(random));
      break;
    default:
      PutText(RandomText(random));
  }
}

struct ProfileCase {
  const char* name;
  const char* term;
  bool utf8Locale;
  int rows, columns;
  bool clearFirst;  // as configure and upgrade do; otherwise the shell's screen stays around
};

class RendererVterm : public testing::TestWithParam<ProfileCase> {};

TEST_P(RendererVterm, RandomRunsShowTheCopy) {
  const ProfileCase& c = GetParam();
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    std::mt19937 random(seed);
    Rig rig;
    rig.profile = ProfileForTerminal(c.term, c.utf8Locale);
    rig.term = std::make_unique<VtermScreen>(c.rows, c.columns, true);
    ResetTerminalView(rig.view);
    Current = &rig;
    ResetConsoleState();
    UseConsoleDevice(&VtermDevice);
    Scribble(rig, random);
    if (c.clearFirst || seed % 3 == 0) ClearScreen();
    for (int step = 0; step < 400; ++step) {
      RandomOperation(random);
      if (Pick(random, 3)) continue;
      Flush(Screen);
      const std::string where = std::string(c.name) + " seed " + std::to_string(seed) + " step " + std::to_string(step);
      ASSERT_NO_FATAL_FAILURE(ExpectTerminalShowsCopy(rig, where));
      if (Pick(random, 40) == 0) {  // suspended or resized: others drew meanwhile, everything again
        Scribble(rig, random);
        ForgetTerminalView(rig.view);
        Flush(Screen);
        ASSERT_NO_FATAL_FAILURE(ExpectTerminalShowsCopy(rig, where + " after a repaint"));
      }
      // Nothing changed: nothing is sent.
      rig.out.length = 0;
      RenderFrame(Screen, rig.view, rig.profile, rig.out);
      ASSERT_EQ(rig.out.length, 0) << where << ": " << std::string(rig.out.bytes, static_cast<size_t>(rig.out.length));
    }
    Current = nullptr;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, RendererVterm,
    testing::Values(ProfileCase{"xterm_utf8", "xterm-256color", true, 25, 80, true},
                    ProfileCase{"xterm_utf8_unclear", "xterm-256color", true, 25, 80, false},
                    ProfileCase{"xterm_utf8_large", "xterm-256color", true, 30, 100, false},
                    ProfileCase{"screen_utf8", "screen", true, 25, 80, true},
                    ProfileCase{"screen_ascii_large", "screen-256color", false, 30, 100, false},
                    ProfileCase{"linux_utf8", "linux", true, 25, 80, true},
                    ProfileCase{"linux_ascii", "linux", false, 25, 80, false},
                    ProfileCase{"xterm_line_drawing", "xterm", false, 25, 80, true},
                    ProfileCase{"vt100_line_drawing", "vt100", false, 30, 100, false},
                    ProfileCase{"ansi_cp437", "ansi", false, 25, 80, true},
                    ProfileCase{"syncterm_cp437", "syncterm", false, 25, 80, false}),
    [](const testing::TestParamInfo<ProfileCase>& param) { return std::string(param.param.name); });

}  // namespace
