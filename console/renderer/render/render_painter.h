#pragma once
// The renderer's working state for one frame; the steps it is built from are in
// render_cells.h and render_moves.h.  Columns and rows here are 0-based indexes into the
// screen copy.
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

// The terminal's pen, or null while unknown.
inline const Pen* CurrentPen(const Painter& p) { return p.view.penKnown ? &p.view.pen : nullptr; }
// Whether the current pen draws a cell as `want` (see ShowsAs).
inline bool PenDraws(const Painter& p, const Pen& want, bool blank) {
  return p.view.penKnown && ShowsAs(p.view.pen, want, blank);
}
