// Cursor moves: the shortest of an absolute move, relative moves, single control
// codes, and writing the cells on the way again.
#include "render/render_moves.h"

#include "render/render_cells.h"

namespace {

constexpr int MaxRewrite = 8;  // longer rewrites never beat a move

ByteRun AbsoluteMove(int column, int row) {
  ByteRun run;
  run.Add("\x1b[");
  if (row > 0) run.AddNumber(row + 1);
  if (column > 0) {
    run.Add(';');
    run.AddNumber(column + 1);
  }
  run.Add('H');
  return run;
}

// Writing cells [from, to) of a row again, if they show what they should and the
// current pen and character set draw them so.
bool Rewrite(const Painter& p, int row, int from, int to, ByteRun& run) {
  if (to - from > MaxRewrite) return false;
  for (int column = from; column < to; ++column) {
    const Cell& want = p.screen.cells[row][column];
    if (!(want.marks & MarkTouched) || !p.view.known[row][column] || NeedsDraw(p, row, column)) return false;
    const Glyph& g = DesiredGlyph(p, row, column);
    if (!PenDraws(p, PenOf(want), g.blank)) return false;
    if (g.lineDrawing && !(p.view.charsetKnown && p.view.lineDrawingOn)) return false;
    const bool lineSetUsed = p.profile.charset == OutputCharset::LineDrawing;
    if (!g.lineDrawing && lineSetUsed && !(p.view.charsetKnown && !p.view.lineDrawingOn)) return false;
    for (int i = 0; i < g.length; ++i) run.Add(static_cast<char>(g.bytes[i]));
  }
  return true;
}

void Consider(ByteRun& best, const ByteRun& candidate) {
  if (candidate.length < best.length) best = candidate;
}

// Along the row the cursor is on (after any vertical move).
ByteRun HorizontalMove(const Painter& p, bool rewrite, int row, int from, int to) {
  ByteRun best;
  if (from == to) return best;
  best.length = 1000;
  ByteRun absolute;
  absolute.AddCounted(to + 1, 'G');
  Consider(best, absolute);
  if (to > from) {
    ByteRun forward;
    forward.AddCounted(to - from, 'C');
    Consider(best, forward);
    ByteRun written;
    if (rewrite && Rewrite(p, row, from, to, written)) Consider(best, written);
  } else {
    ByteRun back;
    back.AddCounted(from - to, 'D');
    Consider(best, back);
    if (from - to <= MaxRewrite) {
      ByteRun backspaces;
      for (int i = to; i < from; ++i) backspaces.Add('\b');
      Consider(best, backspaces);
    }
    ByteRun home;
    home.Add('\r');
    if (to > 0) {
      ByteRun rest = HorizontalMove(p, rewrite, row, 0, to);
      home.AddRun(rest);
    }
    Consider(best, home);
  }
  return best;
}

ByteRun VerticalMove(int from, int to) {
  ByteRun best;
  if (from == to) return best;
  if (to > from) {
    best.AddCounted(to - from, 'B');
    if (to - from < best.length) {  // line feeds: never past row 25, so never a scroll
      best.length = 0;
      for (int i = from; i < to; ++i) best.Add('\n');
    }
  } else {
    best.AddCounted(from - to, 'A');
  }
  return best;
}

ByteRun PlanMove(const Painter& p, bool fromKnown, int fromColumn, int fromRow, int column, int row, bool rewrite) {
  ByteRun best = AbsoluteMove(column, row);
  if (!fromKnown) return best;
  if (fromColumn == column && fromRow == row) return ByteRun{};
  ByteRun relative = VerticalMove(fromRow, row);
  relative.AddRun(HorizontalMove(p, rewrite, row, fromColumn, column));
  Consider(best, relative);
  return best;
}

}  // namespace

int MoveCost(const Painter& p, bool fromKnown, int fromColumn, int fromRow, int column, int row) {
  return PlanMove(p, fromKnown, fromColumn, fromRow, column, row, false).length;
}

void MoveCursor(Painter& p, int column, int row) {
  TerminalView& v = p.view;
  Emit(p, PlanMove(p, v.cursorKnown, v.cursorColumn - 1, v.cursorRow - 1, column, row, true));
  v.cursorKnown = true;
  v.cursorColumn = static_cast<uint8_t>(column + 1);
  v.cursorRow = static_cast<uint8_t>(row + 1);
}
