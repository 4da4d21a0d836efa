#pragma once
// The renderer's working state for one frame and the steps it is built from.  Columns
// and rows here are 0-based indexes into the screen copy.
#include "render/render_bytes.h"
#include "render/render_glyphs.h"
#include "render/render_pen.h"
#include "render/renderer.h"

struct Painter {
  const ScreenCopy& screen;
  TerminalView& view;
  const TerminalProfile& profile;
  OutputBuffer& out;
};

inline void Emit(Painter& p, const char* bytes, int length) { Append(p.out, bytes, length); }
inline void Emit(Painter& p, const ByteRun& run) { Emit(p, run.bytes, run.length); }

const Glyph& DesiredGlyph(const Painter& p, int row, int column);
// The cell was drawn or cleared by the program and the terminal does not show it yet.
bool NeedsDraw(const Painter& p, int row, int column);
// The first column from `column` on that needs drawing, or -1.
int NextToDraw(const Painter& p, int row, int column);

// The terminal's pen, or null while unknown.
inline const Pen* CurrentPen(const Painter& p) { return p.view.penKnown ? &p.view.pen : nullptr; }
// Whether the current pen draws a cell as `want` (see ShowsAs).
inline bool PenDraws(const Painter& p, const Pen& want, bool blank) {
  return p.view.penKnown && ShowsAs(p.view.pen, want, blank);
}
void SetPen(Painter& p, const Pen& want, bool blank);

// Moves the cursor there the shortest way; cells on the way may be written again
// when that is shorter than a move.
void MoveCursor(Painter& p, int column, int row);
// The bytes the shortest move would take, from a cursor at `from` (fromKnown false: unknown).
int MoveCost(const Painter& p, bool fromKnown, int fromColumn, int fromRow, int column, int row);

// Draws the cell under the cursor or, where shorter, erases the run of blanks that
// starts there (ECH).  Returns the column after the last cell brought up to date.
int DrawRun(Painter& p, int row, int column);
