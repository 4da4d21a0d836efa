#pragma once
// What a text editor shows of tarnwick.cfg, for the check to hold against what the game
// reads: lines ended by CR LF, LF or CR alone (a run of CRs before an LF is one line end,
// as a file converted to CR LF twice has them), Ctrl+Z and NUL at the end of a line shown
// as nothing (end-of-file padding).  Fed the file's bytes in order, a block at a time.
#include <cstdint>

#include "short_string.h"

// The lines that are values: the first three.
constexpr int ViewedLines = 3;

struct EditorLine {
  uint8_t text[ShortString::Capacity + 1];  // the first bytes, one more than a value holds
  int64_t length = 0;
  int64_t shown = 0;  // up to its last byte that is not padding (past the kept bytes: a first one)
};

struct EditorView {
  EditorLine lines[ViewedLines];
  int ended = 0;            // line ends met so far, counted up to three
  int64_t pendingCrs = 0;   // CRs whose end is not known yet (one line end before an LF)
  bool restBlank = true;    // every line after the third holds only blanks and padding
};

void ViewBytes(EditorView& view, const uint8_t* bytes, int64_t count);
// After the file's last byte.
void EndView(EditorView& view);
// Nothing more can change whether the view is the game's reading (a line after the third
// that is not blank).
inline bool ViewDecided(const EditorView& view) { return !view.restBlank; }

// Whether the editor shows at least three lines, the first three exactly the three values,
// and after them only blank lines and padding.
bool ViewShowsValues(const EditorView& view, const ShortString* values);
