#include "editor_view.h"

#include <algorithm>

namespace {

constexpr uint8_t CarriageReturn = 13, LineFeed = 10, CtrlZ = 26;

bool IsPadding(uint8_t c) { return c == CtrlZ || c == 0; }
bool IsBlank(uint8_t c) { return c == ' ' || c == '\t' || IsPadding(c); }

void EndLine(EditorView& view, int64_t count) {
  view.ended = static_cast<int>(std::min<int64_t>(view.ended + count, ViewedLines));
}

void TakeByte(EditorView& view, uint8_t c) {
  if (view.ended >= ViewedLines) {
    view.restBlank = view.restBlank && IsBlank(c);
    return;
  }
  EditorLine& line = view.lines[view.ended];
  if (line.length < static_cast<int64_t>(sizeof line.text)) line.text[line.length] = c;
  ++line.length;
  if (!IsPadding(c)) line.shown = line.length;
}

}  // namespace

void ViewBytes(EditorView& view, const uint8_t* bytes, int64_t count) {
  for (int64_t i = 0; i < count && !ViewDecided(view); ++i) {
    const uint8_t c = bytes[i];
    if (c == CarriageReturn) {
      ++view.pendingCrs;
    } else if (c == LineFeed) {
      view.pendingCrs = 0;
      EndLine(view, 1);
    } else {
      EndLine(view, view.pendingCrs);  // CRs with no LF after them: each one a line end
      view.pendingCrs = 0;
      TakeByte(view, c);
    }
  }
}

void EndView(EditorView& view) {
  EndLine(view, view.pendingCrs);
  view.pendingCrs = 0;
}

bool ViewShowsValues(const EditorView& view, const ShortString* values) {
  // A last line without its end counts when it shows something.
  const bool lastShown = view.ended < ViewedLines && view.lines[view.ended].shown > 0;
  if (view.ended + (lastShown ? 1 : 0) < ViewedLines || !view.restBlank) return false;
  for (int k = 0; k < ViewedLines; ++k) {
    const EditorLine& line = view.lines[k];
    if (line.shown != values[k].length) return false;
    for (int i = 0; i < values[k].length; ++i)
      if (line.text[i] != values[k][i]) return false;
  }
  return true;
}
