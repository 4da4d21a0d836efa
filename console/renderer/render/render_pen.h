#pragma once
// The terminal's drawing colours (SGR state) and the shortest change between two of them.
#include <cstdint>

#include "render/render_bytes.h"
#include "screen_copy.h"

constexpr uint8_t OwnColour = 16;  // the terminal's own colour (SGR 39 or 49)

struct Pen {
  uint8_t foreground = OwnColour;  // 0-15 or OwnColour
  uint8_t background = OwnColour;  // 0-7 or OwnColour
  bool blink = false;
  friend bool operator==(const Pen&, const Pen&) = default;
};

inline Pen PenOf(uint8_t attribute, uint8_t marks) {
  Pen pen;
  pen.foreground = (marks & MarkOwnForeground) ? OwnColour : static_cast<uint8_t>(attribute & 0x0F);
  pen.background = (marks & MarkOwnBackground) ? OwnColour : static_cast<uint8_t>((attribute >> 4) & 0x07);
  pen.blink = (attribute & 0x80) != 0;
  return pen;
}

inline Pen PenOf(const Cell& cell) { return PenOf(cell.attribute, cell.marks); }

// Whether a cell drawn with `pen` shows as one drawn with `want`: a blank shows only
// its background (its foreground and blink do not show).
inline bool ShowsAs(const Pen& pen, const Pen& want, bool blank) {
  return blank ? pen.background == want.background : pen == want;
}

// Appends the shortest SGR sequence that turns `from` (null: unknown) into a pen that
// draws `to`; with backgroundOnly only the background must match (a blank cell).
// Returns the pen the terminal then has.  Appends nothing when nothing must change.
Pen AppendPenChange(ByteRun& out, const Pen* from, const Pen& to, bool backgroundOnly);
