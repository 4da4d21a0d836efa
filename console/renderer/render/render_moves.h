#pragma once
// The renderer's cursor moves: the shortest way from where the cursor is to a cell.
// Columns and rows are 0-based.
#include "render/render_painter.h"

// Moves the cursor there the shortest way; cells on the way may be written again
// when that is shorter than a move.
void MoveCursor(Painter& p, int column, int row);
// The bytes the shortest move would take, from a cursor at `from` (fromKnown false: unknown).
int MoveCost(const Painter& p, bool fromKnown, int fromColumn, int fromRow, int column, int row);
