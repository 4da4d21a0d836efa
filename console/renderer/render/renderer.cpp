// A frame: the cursor hidden first if it is to be hidden, a clear if the program
// cleared, every cell that differs, then the cursor's place, visibility and shape.
#include "render/renderer.h"

#include <cstring>

#include "render/render_cells.h"
#include "render/render_moves.h"

namespace {

void AppendText(OutputBuffer& out, const char* text) {
  int length = 0;
  while (text[length]) ++length;
  Append(out, text, length);
}

void EmitText(Painter& p, const char* text) { AppendText(p.out, text); }

// The terminal's clear, in the clear's colours where the terminal erases in them (the
// foreground too: a cursor on a blank is drawn in the cell's foreground, as on the PC);
// elsewhere in the terminal's own background, and the cells that differ are drawn.
void Clear(Painter& p) {
  const Pen cleared = PenOf(p.screen.clearAttribute, p.screen.clearMarks);
  Pen want;
  if (p.profile.kind.eraseInBackground) want = cleared;
  SetPen(p, want, !p.profile.kind.eraseInBackground);
  EmitText(p, "\x1b[H\x1b[2J");
  TerminalView& v = p.view;
  const ShownCell blank{GlyphOf(32, p.profile).sameAs, v.pen};
  for (int row = 0; row < ScreenRows; ++row)
    for (int column = 0; column < ScreenColumns; ++column) {
      v.shown[row][column] = blank;
      v.known[row][column] = true;
    }
  v.cursorKnown = true;
  v.cursorColumn = v.cursorRow = 1;
  v.clearCount = p.screen.clearCount;
}

void ShowCursorShape(Painter& p) {
  const ScreenCopy& s = p.screen;
  TerminalView& v = p.view;
  // Only where the terminal told its own shape, which is then put back at every way out.
  if (p.profile.kind.cursorShape && v.userShapeKnown) {
    const int8_t shape = s.cursorStart >= 6 ? 3 : 1;  // blinking underline, blinking block
    if (v.cursorShape != shape) {
      EmitText(p, shape == 3 ? "\x1b[3 q" : "\x1b[1 q");
      v.cursorShape = shape;
    }
  }
  if (v.cursorVisible != 1) {
    EmitText(p, "\x1b[?25h");
    v.cursorVisible = 1;
  }
}

// Every cell is blank in the colours of the last clear.
bool JustCleared(const ScreenCopy& s) {
  if (s.clearCount == 0) return false;
  const Cell blank{32, s.clearAttribute, static_cast<uint8_t>(s.clearMarks | MarkTouched)};
  for (const auto& row : s.cells)
    for (const Cell& cell : row)
      if (cell != blank) return false;
  return true;
}

}  // namespace

void Append(OutputBuffer& out, const char* bytes, int length) {
  while (length > 0) {
    int room = static_cast<int>(sizeof out.bytes) - out.length;
    if (room == 0 && out.drain) {
      out.drain(out);
      room = static_cast<int>(sizeof out.bytes) - out.length;
    }
    if (room == 0) {
      out.lost += length;
      return;
    }
    const int n = length < room ? length : room;
    std::memcpy(out.bytes + out.length, bytes, static_cast<size_t>(n));
    out.length += n;
    bytes += n;
    length -= n;
  }
}

void ResetTerminalView(TerminalView& view) { view = TerminalView{}; }

void ForgetTerminalView(TerminalView& view) {
  for (auto& row : view.known)
    for (bool& known : row) known = false;
  view.repaintWhole = true;
  view.cursorKnown = false;
  view.penKnown = false;
  view.cursorVisible = -1;
  view.cursorShape = -1;
  view.charsetKnown = false;
  view.autowrapOff = false;
}

void RenderFrame(const ScreenCopy& screen, TerminalView& view, const TerminalProfile& profile, OutputBuffer& out) {
  Painter p{screen, view, profile, out};
  if (screen.repaintCount != view.repaintCount) {
    ForgetTerminalView(view);
    view.repaintCount = screen.repaintCount;
  }
  const bool hidden = screen.cursorShapeSet && CursorHidden(screen);
  if (hidden && view.cursorVisible != 0) {  // before drawing, so the cursor never runs along
    EmitText(p, "\x1b[?25l");
    view.cursorVisible = 0;
  }
  if (screen.clearCount != view.clearCount || (view.repaintWhole && screen.clearCount > 0)) Clear(p);
  view.repaintWhole = false;

  bool drawn = screen.clearCount > 0;
  for (int row = 0; row < ScreenRows; ++row) {
    for (int column = 0; column < ScreenColumns;) {
      if (!NeedsDraw(p, row, column)) {
        drawn = drawn || (screen.cells[row][column].marks & MarkTouched);
        ++column;
        continue;
      }
      drawn = true;
      MoveCursor(p, column, row);
      column = DrawRun(p, row, column);
    }
  }
  // Before the program draws anything the cursor stays where the shell left it.
  if (drawn) MoveCursor(p, screen.cursorColumn - 1, screen.cursorRow - 1);
  if (screen.cursorShapeSet && !hidden) ShowCursorShape(p);
}

void RenderLastFrame(const ScreenCopy& screen, TerminalView& view, const TerminalProfile& profile, OutputBuffer& out) {
  constexpr uint8_t own = MarkOwnForeground | MarkOwnBackground;
  if (!JustCleared(screen) || screen.clearMarks == own) {
    RenderFrame(screen, view, profile, out);
    return;
  }
  ScreenCopy givenBack = screen;
  givenBack.clearAttribute = 7;
  givenBack.clearMarks = own;
  for (auto& row : givenBack.cells)
    for (Cell& cell : row) cell = {32, 7, static_cast<uint8_t>(own | MarkTouched)};
  if (view.clearCount == screen.clearCount) ++givenBack.clearCount;  // that clear went out in its colours
  RenderFrame(givenBack, view, profile, out);
}

void RenderTone(int hertz, const TerminalProfile& profile, OutputBuffer& out) {
  const TerminalKindTraits& kind = profile.kind;
  if (kind.toneLead) {
    if (hertz > 0) {
      ByteRun pitch;
      pitch.Add(kind.toneLead);
      pitch.AddNumber(hertz);
      pitch.Add(kind.toneTail);
      Append(out, pitch.bytes, pitch.length);
    } else {
      AppendText(out, kind.toneDefaults);
    }
  }
  AppendText(out, "\a");
}

void RenderRestore(const TerminalProfile& profile, OutputBuffer& out) {
  AppendText(out, "\x1b[m");
  if (profile.charset == OutputCharset::LineDrawing) AppendText(out, "\x1b(B");
  if (profile.kind.wrapsAtOnce) AppendText(out, "\x1b[?7h");
  AppendText(out, "\x1b[?25h");
  if (profile.kind.toneDefaults) AppendText(out, profile.kind.toneDefaults);
}

void RenderQuestions(bool keyboardProtocol, OutputBuffer& out) {
  if (keyboardProtocol) AppendText(out, "\x1b[?u");
  AppendText(out, "\x1b[>c\x1b[c");
}

void RenderCursorStyleQuestion(OutputBuffer& out) { AppendText(out, "\x1bP$q q\x1b\\\x1b[c"); }

void RenderKeyboardPush(OutputBuffer& out) { AppendText(out, "\x1b[>1u"); }

void RenderKeyboardPop(OutputBuffer& out) { AppendText(out, "\x1b[<u"); }

void RenderGiveBackScreen(OutputBuffer& out) { AppendText(out, "\x1b[H\x1b[2J"); }

void RenderCursorShapeBack(const TerminalProfile& profile, int shape, OutputBuffer& out) {
  if (!profile.kind.cursorShape || shape < 0 || shape > 6) return;
  ByteRun run;
  run.Add("\x1b[");
  run.AddNumber(shape);
  run.Add(" q");
  Append(out, run.bytes, run.length);
}
