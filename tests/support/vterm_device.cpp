/*
 * Feeds the renderer's output into an emulated terminal and compares what it shows with the
 * console's screen copy. AttachVtermRig comes first: it sets Current, the one way the callbacks of
 * VtermDevice find their rig, and installs the device. FlushToVterm notes which cells are drawn,
 * renders a frame and passes it to Send, which records forbidden bytes in flags before feeding the
 * terminal. VtermMismatch weighs cells, scrolling, bells, flags and cursor, using the Snapshot
 * baseline for undrawn cells. Terminal positions count from 1, the copy's arrays from 0.
 */
#include "vterm_device.h"

#include <stdexcept>

#include "console.h"
#include "console_device.h"
#include "cp437.h"
#include "utf8_text.h"

namespace {

// The single-line box character libvterm shows for each code page 437 box character
// (179 to 218) drawn through DEC Special Graphics.
constexpr char16_t SingleLineBoxes[] = u"│┤┤┤┐┐┤│┐┘┘┘┐└┴┬├─┼├├└┌┴┬├─┼┴┴┬┬└└┌┌┼┼┘┌";
// Codes 179 to 218 are 40 characters; the - 1 leaves out the terminating zero. One character lost
// or added would shift the glyphs after it.
static_assert(sizeof(SingleLineBoxes) / sizeof(char16_t) - 1 == 40);

// What the terminal must show for a code in each character set. Code 205 is index 26 in
// SingleLineBoxes, a horizontal line, so LineDrawing wants that line and Ascii wants '-'; code
// 201, a corner, becomes '+' in Ascii. Codes without a glyph are wanted as a blank in Utf8 and
// Cp437, and as '?' in the two 7-bit sets.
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
  // The two orders swap the red and blue bits, so 0, 2, 5 and 7 stay as they are. Bright colours
  // keep their offset of 8: 12 becomes 8 + ansi[4] = 9. The argument must be from 0 to 15.
  constexpr int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return pc < 8 ? ansi[pc] : 8 + ansi[pc - 8];
}

// The device's callbacks take no rig argument, so they reach it here. It is null unless a rig is
// attached, and the rig must live until DetachVtermRig.
VtermRig* Current = nullptr;

// True when the bytes are well-formed UTF-8 without a character from 128 to 159,
// which a terminal would take as a control code.
bool CleanUtf8(const std::string& bytes) {
  for (size_t i = 0; i < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    // The count of continuation bytes after this lead, or -1 for a lead not accepted: 0x80 to
    // 0xC1, which are continuation bytes or begin overlong forms, and 0xF0 upwards.
    const int more = lead < 0x80 ? 0 : lead >= 0xC2 && lead < 0xE0 ? 1 : lead >= 0xE0 && lead < 0xF0 ? 2 : -1;
    // A sequence cut off by the end of the bytes fails, so a character split between two sends
    // counts as broken.
    if (more < 0 || i + static_cast<size_t>(more) >= bytes.size()) return false;
    uint32_t u = more == 0 ? lead : lead & (more == 1 ? 0x1Fu : 0x0Fu);
    for (int k = 1; k <= more; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + static_cast<size_t>(k)]);
      if ((next & 0xC0) != 0x80) return false;
      u = (u << 6) | (next & 0x3Fu);
    }
    // C2 9B decodes to 0x9B, a C1 control, and is refused. A three-byte form of a value below
    // 0x800 is overlong.
    if ((u >= 0x80 && u <= 0x9F) || (more == 2 && u < 0x800)) return false;
    i += static_cast<size_t>(more) + 1;
  }
  return true;
}

void Send(const OutputBuffer& out) {
  std::string bytes(out.bytes, static_cast<size_t>(out.length));
  // The flags only turn on, so one bad frame stays reported after later good ones. This check
  // reads the bytes as rendered, before the Cp437 branch rewrites them.
  Current->repeatSent = Current->repeatSent || HasRepeatControl(bytes);
  if (Current->profile.charset == OutputCharset::Cp437) {
    // A code page 437 terminal shows each high byte as its glyph.
    std::string shown;
    for (unsigned char c : bytes) shown += EncodeUtf8(c < 128 ? c : Cp437ToUnicode[c]);
    bytes = shown;
  } else if (Current->profile.charset == OutputCharset::Utf8) {
    Current->controlCodeSent = Current->controlCodeSent || !CleanUtf8(bytes);
  } else {
    for (unsigned char c : bytes) Current->highByteSent = Current->highByteSent || c >= 128;
  }
  Current->bufferFilled = Current->bufferFilled || out.lost > 0;
  Current->lastFrame = bytes;
  Current->term->Feed(bytes);
}

// Pending text goes out first, as its own frame, and a check during that flush still sees equal
// counts of bells and tones. The tone is counted after it is sent, and VtermMismatch expects one
// bell for each.
void ToneOf(const ScreenCopy& screen, int hertz) {
  FlushToVterm(screen);
  Current->out.length = 0;
  RenderTone(hertz, Current->profile, Current->out);
  Send(Current->out);
  ++Current->tones;
}

// Shows the screen, then answers at once with a carriage return, so a program waiting for a key
// goes on.
int NoKey(const ScreenCopy& screen) {
  FlushToVterm(screen);
  return 13;
}
bool NoBreak() { return false; }
void Nothing() {}
void NoBreakChecking(bool) {}
void NoPause(const ScreenCopy& screen, int) { FlushToVterm(screen); }
// The end may not return to its caller, so it throws, and the test process lives on.
[[noreturn]] void NoEnd(const ScreenCopy&, int, const char*, const char*) { throw std::runtime_error("ended"); }

const ConsoleDevice VtermDevice = {
    .flush = FlushToVterm,
    .readKey = NoKey,
    .takeBreak = NoBreak,
    .discardTypeAhead = Nothing,
    .setBreakChecking = NoBreakChecking,
    .tone = ToneOf,
    .pause = NoPause,
    .end = NoEnd,
};

// A number from 0 to n - 1, with n above 0: Pick(random, 8) gives 0 to 7, hence the colour codes
// 30 to 37 in ScribbleOnVterm.
int Pick(std::mt19937& random, int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); }

SeenCell Seen(const VtermScreen& term, int column, int row) {
  return {term.CharAt(column, row), term.ForegroundAt(column, row), term.BackgroundAt(column, row)};
}

// Columns run fastest, which UntouchedMismatch relies on for its index: with 80 columns, column 3
// of row 2 is entry 1 * 80 + 3 - 1 = 82.
void Snapshot(VtermRig& rig) {
  rig.scrolledBefore = rig.term->ScrolledLines();
  rig.before.clear();
  for (int row = 1; row <= rig.term->Rows(); ++row)
    for (int column = 1; column <= rig.term->Columns(); ++column) rig.before.push_back(Seen(*rig.term, column, row));
}

// "what at column,row: shown X, wanted Y after frame ...", built only for a mismatch.
std::string Differs(const VtermRig& rig, const char* what, int column, int row, long shown, long wanted) {
  return std::string(what) + " at " + std::to_string(column) + "," + std::to_string(row) + ": shown " +
         std::to_string(shown) + ", wanted " + std::to_string(wanted) + " after frame " + PrintableBytes(rig.lastFrame);
}

// Built by appending: g++ 12 at -O3 takes "(" + std::string for an overlapping copy (-Wrestrict).
std::string Describe(const SeenCell& c) {
  std::string text = "(";
  text += std::to_string(c.character);
  text += " in ";
  text += std::to_string(c.foreground);
  text += " on ";
  text += std::to_string(c.background);
  text += ")";
  return text;
}

// A cell the program never drew: as it was, or blank since the program cleared.
std::string UntouchedMismatch(const VtermRig& rig, int column, int row) {
  const VtermScreen& term = *rig.term;
  const bool inside = row <= ScreenRows && column <= ScreenColumns;
  // The terminal may be larger than the console's screen, and drawnOnce has no room for the cells
  // beyond it, so inside is tested first.
  if (inside && rig.drawnOnce[row - 1][column - 1]) return {};
  if (TheScreenCopy().clearCount > 0) {  // a clear clears the whole terminal, and nothing is drawn beyond it
    const uint32_t shown = term.CharAt(column, row);
    return shown == 32 ? std::string() : Differs(rig, "character of a cleared cell", column, row, shown, 32);
  }
  const SeenCell then = rig.before[static_cast<size_t>((row - 1) * term.Columns() + column - 1)];
  const SeenCell now = Seen(term, column, row);
  if (now == then) return {};
  return "a cell never drawn at " + std::to_string(column) + "," + std::to_string(row) + " shows " + Describe(now) +
         ", it showed " + Describe(then) + " after frame " + PrintableBytes(rig.lastFrame);
}

// The attribute holds the foreground in its low four bits, the background in the next three and
// blink in the top one. 0x9E is thus 14 on 1, blinking, which the terminal must show as 11 on 4. A
// mark for an own colour overrides those bits and wants the terminal's default.
std::string CellMismatch(const VtermRig& rig, int column, int row) {
  const VtermScreen& term = *rig.term;
  const Cell& cell = TheScreenCopy().cells[row - 1][column - 1];
  const uint32_t glyph = ExpectedGlyph(cell.character, rig.profile.charset);
  if (term.CharAt(column, row) != glyph)
    return Differs(rig, "character", column, row, term.CharAt(column, row), glyph) + " code " +
           std::to_string(cell.character);
  const int background = (cell.marks & MarkOwnBackground) ? DefaultColour : TerminalColour((cell.attribute >> 4) & 7);
  if (term.BackgroundAt(column, row) != background)
    return Differs(rig, "background", column, row, term.BackgroundAt(column, row), background);
  if (term.OtherAttributesAt(column, row)) return Differs(rig, "bold, underline or reverse", column, row, 1, 0);
  if (glyph == 32) return {};  // a blank's foreground and blink do not show
  const int foreground = (cell.marks & MarkOwnForeground) ? DefaultColour : TerminalColour(cell.attribute & 15);
  if (term.ForegroundAt(column, row) != foreground)
    return Differs(rig, "foreground", column, row, term.ForegroundAt(column, row), foreground);
  const bool blink = (cell.attribute & 0x80) != 0;
  if (term.BlinkAt(column, row) != blink) return Differs(rig, "blink", column, row, term.BlinkAt(column, row), blink);
  return {};
}

std::string CursorMismatch(const VtermRig& rig) {
  const VtermScreen& term = *rig.term;
  const ScreenCopy& copy = TheScreenCopy();
  // Until the program draws or clears, the cursor is wherever others left it, so its position is
  // not compared.
  bool drawn = copy.clearCount > 0;
  for (const auto& r : copy.cells)
    for (const Cell& c : r) drawn = drawn || (c.marks & MarkTouched);
  if (drawn) {
    if (term.CursorColumn() != copy.cursorColumn || term.CursorRow() != copy.cursorRow)
      return "cursor at " + std::to_string(term.CursorColumn()) + "," + std::to_string(term.CursorRow()) +
             ", wanted " + std::to_string(copy.cursorColumn) + "," + std::to_string(copy.cursorRow) +
             " after frame " + PrintableBytes(rig.lastFrame);
  }
  if (!copy.cursorShapeSet) return {};
  // Equal values are the mismatch here: visible on one side and hidden on the other.
  if (term.CursorVisible() == CursorHidden(copy))
    return std::string("cursor ") + (term.CursorVisible() ? "shown" : "hidden") + " with start line " +
           std::to_string(copy.cursorStart);
  if (!CursorHidden(copy) && rig.profile.kind.cursorShape) {
    const int shape = copy.cursorStart >= 6 ? 2 : 1;  // underline, block
    if (term.CursorShape() != shape)
      return "cursor shape " + std::to_string(term.CursorShape()) + ", wanted " + std::to_string(shape) +
             " for start line " + std::to_string(copy.cursorStart);
    if (!term.CursorBlinking()) return "cursor not blinking";
  }
  return {};
}

}  // namespace

// Current is set before the device is installed, so that no callback meets a null rig. Snapshot
// comes last and takes the new terminal as the baseline. The flags, tones and drawnOnce are not
// reset here, so each attachment wants a newly made rig.
void AttachVtermRig(VtermRig& rig, const TerminalProfile& profile, int rows, int columns) {
  rig.profile = profile;
  rig.term = std::make_unique<VtermScreen>(rows, columns, true);
  ResetTerminalView(rig.view);
  rig.view.userShapeKnown = true;  // libvterm tells its shape: the shape is set
  Current = &rig;
  ResetConsoleState();
  UseConsoleDevice(&VtermDevice);
  Snapshot(rig);
}

void DetachVtermRig() {
  // The device goes first, while its callbacks still have a rig to find.
  UseConsoleDevice(nullptr);
  Current = nullptr;
}

void FlushToVterm(const ScreenCopy& screen) {
  for (int row = 0; row < ScreenRows; ++row)
    for (int column = 0; column < ScreenColumns; ++column)
      if (screen.cells[row][column].marks & MarkTouched) Current->drawnOnce[row][column] = true;
  Current->out.length = 0;
  RenderFrame(screen, Current->view, Current->profile, Current->out);
  Send(Current->out);
  VtermRig& rig = *Current;
  // After the first problem the checks stop, so the message keeps naming the frame that showed it.
  if (!rig.checkEveryFlush || !rig.firstProblem.empty()) return;
  rig.firstProblem = VtermMismatch(rig);
  // Tried only when the screen is right, so that a wrong cell is reported before a wasteful frame.
  if (rig.firstProblem.empty()) rig.firstProblem = IdleFrameMismatch(rig);
}

// Writes past the renderer, whose view learns nothing of it. Each of the 60 rounds moves the
// cursor, sets colours, at times adds bold, underline and reverse, and writes up to 11 characters
// from '!' to 'z'.
void ScribbleOnVterm(VtermRig& rig, std::mt19937& random) {
  std::string bytes;
  for (int i = 0; i < 60; ++i) {
    bytes += "\x1b[" + std::to_string(1 + Pick(random, rig.term->Rows())) + ";" +
             std::to_string(1 + Pick(random, rig.term->Columns())) + "H";
    bytes += "\x1b[" + std::to_string(30 + Pick(random, 8)) + ";" + std::to_string(40 + Pick(random, 8)) + "m";
    if (Pick(random, 4) == 0) bytes += "\x1b[1;4;7m";
    for (int n = static_cast<int>(Pick(random, 12)); n > 0; --n)
      bytes.push_back(static_cast<char>('!' + Pick(random, 90)));
  }
  if (Pick(random, 2)) bytes += "\x1b[?25l";
  rig.term->Feed(bytes);
  // Text at the bottom corner may scroll the terminal, so the scroll count is taken anew along
  // with the cells; otherwise VtermMismatch would blame the program for it.
  Snapshot(rig);
}

// Reports only the first difference, so a wrong cell hides later findings. Each cell is checked
// one way: against the copy if marked as touched, otherwise against the baseline.
std::string VtermMismatch(const VtermRig& rig) {
  const VtermScreen& term = *rig.term;
  for (int row = 1; row <= term.Rows(); ++row) {
    for (int column = 1; column <= term.Columns(); ++column) {
      const bool inside = row <= ScreenRows && column <= ScreenColumns;
      const bool touched = inside && (TheScreenCopy().cells[row - 1][column - 1].marks & MarkTouched);
      std::string problem = touched ? CellMismatch(rig, column, row) : UntouchedMismatch(rig, column, row);
      if (!problem.empty()) return problem;
    }
  }
  if (term.ScrolledLines() != rig.scrolledBefore)
    return "the terminal itself scrolled " + std::to_string(term.ScrolledLines() - rig.scrolledBefore) +
           " lines after frame " + PrintableBytes(rig.lastFrame);
  if (term.Bells() != rig.tones)
    return std::to_string(term.Bells()) + " bells rang for " + std::to_string(rig.tones) + " tones";
  if (rig.highByteSent) return "a byte from 128 up went to a 7-bit terminal";
  if (rig.controlCodeSent) return "a character from 128 to 159, or broken UTF-8, went to a UTF-8 terminal";
  if (rig.bufferFilled) return "a frame found the output buffer full and lost bytes";
  if (rig.repeatSent) return "the repeat control (CSI n b) was sent, in frame " + PrintableBytes(rig.lastFrame);
  return CursorMismatch(rig);
}

// Meant for right after a flush, when the view already matches the copy; changes not yet flushed
// would show up as bytes. The result is measured and never fed to the terminal.
std::string IdleFrameMismatch(VtermRig& rig) {
  rig.out.length = 0;
  RenderFrame(TheScreenCopy(), rig.view, rig.profile, rig.out);
  if (rig.out.length == 0) return {};
  return "with nothing changed the frame was " +
         PrintableBytes(std::string(rig.out.bytes, static_cast<size_t>(rig.out.length)));
}

bool HasRepeatControl(const std::string& bytes) {
  // i + 1 < size also holds for an empty string, where size() - 1 would wrap around to a huge
  // number.
  for (size_t i = 0; i + 1 < bytes.size(); ++i) {
    if (bytes[i] != '\x1b' || bytes[i + 1] != '[') continue;
    size_t end = i + 2;
    while (end < bytes.size() && bytes[end] >= 0x30 && bytes[end] <= 0x3F) ++end;  // parameters
    // "ESC [ 5 b" is found, while "ESC [ 5 ; 3 H" ends in another letter and the search goes on.
    if (end < bytes.size() && bytes[end] == 'b') return true;
  }
  return false;
}

std::string PrintableBytes(const std::string& bytes) {
  std::string text;
  for (unsigned char c : bytes) {
    // Tested before the range below 32 that contains it, so that escape sequences stay readable.
    if (c == 27)
      text += "\\e";
    else if (c < 32 || c >= 127)
      text += "\\x" + std::to_string(c);
    else
      text.push_back(static_cast<char>(c));
  }
  return text;
}
