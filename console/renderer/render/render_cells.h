#pragma once
// The renderer's steps on cells: what a cell should show, whether the terminal shows it
// yet, the pen to draw it with, and drawing a run of cells.  Columns and rows are 0-based.
#include "render/render_painter.h"

const Glyph& DesiredGlyph(const Painter& p, int row, int column);
// The cell was drawn or cleared by the program and the terminal does not show it yet.
bool NeedsDraw(const Painter& p, int row, int column);
// The first column from `column` on that needs drawing, or -1.
int NextToDraw(const Painter& p, int row, int column);

// Sends the change that makes the terminal's pen draw a cell as `want` (see ShowsAs).
void SetPen(Painter& p, const Pen& want, bool blank);

// Draws the cell under the cursor or, where shorter, erases the run of blanks that
// starts there (ECH).  Returns the column after the last cell brought up to date.
int DrawRun(Painter& p, int row, int column);
