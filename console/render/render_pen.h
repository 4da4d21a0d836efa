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

// The same pen as a cell attribute and marks, to keep in the terminal view.
inline uint8_t AttributeOf(const Pen& pen) {
  const int foreground = pen.foreground == OwnColour ? 7 : pen.foreground;
  const int background = pen.background == OwnColour ? 0 : pen.background;
  return static_cast<uint8_t>(foreground | background << 4 | (pen.blink ? 0x80 : 0));
}

inline uint8_t MarksOf(const Pen& pen) {
  return static_cast<uint8_t>((pen.foreground == OwnColour ? MarkOwnForeground : 0) |
                              (pen.background == OwnColour ? MarkOwnBackground : 0));
}

// Appends the shortest SGR sequence that turns `from` (null: unknown) into a pen that
// draws `to`; with backgroundOnly only the background must match (a blank cell).
// Returns the pen the terminal then has.  Appends nothing when nothing must change.
Pen AppendPenChange(ByteRun& out, const Pen* from, const Pen& to, bool backgroundOnly);
