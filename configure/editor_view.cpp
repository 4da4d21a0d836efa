#include "editor_view.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint8_t CarriageReturn = 13, LineFeed = 10, CtrlZ = 26;

bool IsPadding(uint8_t c) { return c == CtrlZ || c == 0; }
bool IsBlank(uint8_t c) { return c == ' ' || c == '\t' || IsPadding(c); }

// The first byte from `from` that the test refuses, or end.  Eight NULs at a time first:
// a file of gigabytes of padding (a sparse file) goes at the speed of memory.
template <typename Allowed>
const uint8_t* FirstNot(const uint8_t* from, const uint8_t* end, Allowed allowed) {
  for (;;) {
    while (end - from >= 8) {
      uint64_t word;
      std::memcpy(&word, from, sizeof word);
      if (word != 0) break;
      from += 8;
    }
    if (from == end) return end;
    if (!allowed(*from)) return from;
    ++from;
  }
}

void EndLines(EditorView& view, int64_t count) {
  view.ended = static_cast<int>(std::min<int64_t>(view.ended + count, ViewedLines));
}

// Bytes of a line, none a CR or LF.
void TakeRun(EditorView& view, const uint8_t* from, const uint8_t* end) {
  EndLines(view, view.pendingCrs);  // CRs with no LF after them: each one a line end
  view.pendingCrs = 0;
  if (view.ended >= ViewedLines) {
    view.restBlank = FirstNot(from, end, IsBlank) == end;
    return;
  }
  EditorLine& line = view.lines[view.ended];
  constexpr int64_t Kept = sizeof line.text;
  // The first bytes one by one: they are compared with the value.
  for (; from < end && line.length < Kept; ++from) {
    line.text[line.length++] = *from;
    if (!IsPadding(*from)) line.shown = line.length;
  }
  // Past them only whether something shows there counts: such a line is no value.
  if (line.shown <= Kept) {
    const uint8_t* shown = FirstNot(from, end, IsPadding);
    if (shown != end) line.shown = line.length + (shown - from) + 1;
  }
  line.length += end - from;
}

}  // namespace

void ViewBytes(EditorView& view, const uint8_t* bytes, int64_t count) {
  const uint8_t* const end = bytes + count;
  const uint8_t* nextCr = nullptr;  // where the next CR and LF stand, once looked for
  const uint8_t* nextLf = nullptr;
  for (const uint8_t* at = bytes; at < end && !ViewDecided(view);) {
    if (nextCr == nullptr || (nextCr < at && nextCr != end)) {
      const void* found = std::memchr(at, CarriageReturn, static_cast<size_t>(end - at));
      nextCr = found != nullptr ? static_cast<const uint8_t*>(found) : end;
    }
    if (nextLf == nullptr || (nextLf < at && nextLf != end)) {
      const void* found = std::memchr(at, LineFeed, static_cast<size_t>(end - at));
      nextLf = found != nullptr ? static_cast<const uint8_t*>(found) : end;
    }
    const uint8_t* stop = std::min(nextCr, nextLf);
    if (stop > at) TakeRun(view, at, stop);
    if (stop == end) break;
    if (*stop == CarriageReturn) {
      ++view.pendingCrs;
    } else {
      view.pendingCrs = 0;  // a run of CRs before an LF is one line end with it
      EndLines(view, 1);
    }
    at = stop + 1;
  }
}

void EndView(EditorView& view) {
  EndLines(view, view.pendingCrs);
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
