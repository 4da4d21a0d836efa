// Drawing cells: colours, character set, the glyph, and runs of blanks sent as ECH.
// A run of one character is always written out: the repeat control (REP) is never
// sent, as many terminals that take xterm's name lack it or repeat only ASCII with it.
#include "render/render_cells.h"

#include "render/render_moves.h"

namespace {

// The cell now shows that character in the current pen.
void Remember(Painter& p, int row, int column, uint8_t sameAs) {
  p.view.shown[row][column] = ShownCell{sameAs, p.view.pen};
  p.view.known[row][column] = true;
}

// The cursor went right by n cells; after column 80 the terminal waits to wrap (or
// has wrapped), so the cursor is not trusted there.
void Advance(Painter& p, int n) {
  const int column = p.view.cursorColumn + n;
  if (column > ScreenColumns) {
    p.view.cursorKnown = false;
  } else {
    p.view.cursorColumn = static_cast<uint8_t>(column);
  }
}

void SelectCharset(Painter& p, const Glyph& g) {
  TerminalView& v = p.view;
  if (g.lineDrawing && !(v.charsetKnown && v.lineDrawingOn)) {
    Emit(p, "\x1b(0", 3);
    v.charsetKnown = v.lineDrawingOn = true;
  } else if (!g.lineDrawing && p.profile.charset == OutputCharset::LineDrawing && !(v.charsetKnown && !v.lineDrawingOn)) {
    // Nothing but line characters while the line-drawing set is chosen: urxvt, st and mlterm
    // change blanks, capitals and digits there too.
    Emit(p, "\x1b(B", 3);
    v.charsetKnown = true;
    v.lineDrawingOn = false;
  }
}

// Terminals that wrap at once after column 80 would scroll on the last cell: on them
// the automatic wrap is switched off before anything is drawn.
void PrepareToDraw(Painter& p) {
  if (!p.profile.kind.wrapsAtOnce || p.view.autowrapOff) return;
  Emit(p, "\x1b[?7l", 5);
  p.view.autowrapOff = true;
}

void DrawCell(Painter& p, int row, int column) {
  const Cell& want = p.screen.cells[row][column];
  const Glyph& g = DesiredGlyph(p, row, column);
  PrepareToDraw(p);
  SelectCharset(p, g);
  SetPen(p, PenOf(want), g.blank);
  Emit(p, reinterpret_cast<const char*>(g.bytes), g.length);
  Remember(p, row, column, g.sameAs);
  Advance(p, 1);
}

// The length of ESC [ n and a final byte (see ByteRun::AddCounted).
int CountedLength(int n) { return 3 + (n > 1 ? DigitCount(n) : 0); }

// The last column after `column` up to which every cell shows, or may be written as,
// a blank on the pen's background, ending on a cell that needs drawing; or `column`.
int BlankRunEnd(const Painter& p, int row, int column, const Pen& pen) {
  int last = column;
  for (int next = column + 1; next < ScreenColumns; ++next) {
    const Cell& want = p.screen.cells[row][next];
    if (!(want.marks & MarkTouched) || !DesiredGlyph(p, row, next).blank) break;
    if (!ShowsAs(pen, PenOf(want), true)) break;
    if (NeedsDraw(p, row, next)) last = next;
  }
  return last;
}

// A run of blanks erased with ECH: worth it when that and the move after it beat
// writing the blanks and moving from their end.  Returns the column after the run, or
// -1 when the blanks are better written.
int EraseRun(Painter& p, int row, int column) {
  const Pen wantPen = PenOf(p.screen.cells[row][column]);
  const int last = BlankRunEnd(p, row, column, wantPen);
  const int n = last - column + 1;
  const int next = NextToDraw(p, row, last + 1);
  ByteRun colour;
  AppendPenChange(colour, CurrentPen(p), wantPen, true);
  const int erase = colour.length + CountedLength(n) + (next >= 0 ? MoveCost(p, true, column, row, next, row) : 0);
  const int write = colour.length + n + (next >= 0 ? MoveCost(p, last + 1 < ScreenColumns, last + 1, row, next, row) : 0);
  if (erase >= write) return -1;
  PrepareToDraw(p);
  SetPen(p, wantPen, true);
  ByteRun sequence;
  sequence.AddCounted(n, 'X');
  Emit(p, sequence);
  for (int i = column; i <= last; ++i) Remember(p, row, i, GlyphOf(32, p.profile).sameAs);
  return last + 1;
}

}  // namespace

const Glyph& DesiredGlyph(const Painter& p, int row, int column) {
  return GlyphOf(p.screen.cells[row][column].character, p.profile);
}

bool NeedsDraw(const Painter& p, int row, int column) {
  const Cell& want = p.screen.cells[row][column];
  if (!(want.marks & MarkTouched)) return false;
  if (!p.view.known[row][column]) return true;
  const ShownCell& shown = p.view.shown[row][column];
  const Glyph& g = DesiredGlyph(p, row, column);
  return g.sameAs != shown.character || !ShowsAs(shown.pen, PenOf(want), g.blank);
}

int NextToDraw(const Painter& p, int row, int column) {
  for (; column < ScreenColumns; ++column)
    if (NeedsDraw(p, row, column)) return column;
  return -1;
}

void SetPen(Painter& p, const Pen& want, bool blank) {
  ByteRun sequence;
  const Pen after = AppendPenChange(sequence, CurrentPen(p), want, blank);
  Emit(p, sequence);
  p.view.penKnown = true;
  p.view.pen = after;
}

int DrawRun(Painter& p, int row, int column) {
  const Glyph& g = DesiredGlyph(p, row, column);
  if (g.blank && p.profile.kind.eraseInBackground && p.profile.kind.eraseCharacters) {
    const int after = EraseRun(p, row, column);
    if (after >= 0) return after;
  }
  DrawCell(p, row, column);
  return column + 1;
}
