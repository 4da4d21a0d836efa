#pragma once
// The terminal's drawing colours (SGR state) and the shortest change between two of them.
#include <cstdint>

#include "render_bytes.h"
#include "screen_copy.h"

constexpr uint8_t OwnColour = 16;  // the terminal's own colour (SGR 39 or 49)

struct Pen {
  uint8_t foreground = OwnColour;  // 0-15 or OwnColour
  uint8_t background = OwnColour;  // 0-7 or OwnColour
  bool blink = false;
  friend bool operator==(const Pen&, const Pen&) = default;
};

Pen PenOf(uint8_t attribute, uint8_t marks);
// The same pen as a cell attribute and marks, to keep in the terminal view.
uint8_t AttributeOf(const Pen& pen);
uint8_t MarksOf(const Pen& pen);

// Appends the shortest SGR sequence that turns `from` (null: unknown) into a pen that
// draws `to`; with backgroundOnly only the background must match (a blank cell).
// Returns the pen the terminal then has.  Appends nothing when nothing must change.
Pen AppendPenChange(ByteRun& out, const Pen* from, const Pen& to, bool backgroundOnly);
