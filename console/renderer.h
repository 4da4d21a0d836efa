#pragma once
// Brings a terminal from what it shows to the console's screen copy with as few bytes
// as it can: only changed cells, short cursor moves, few colour changes.  Pure: it
// writes into a buffer; the terminal device sends the buffer with one write.
#include <cstdint>

#include "screen_copy.h"
#include "terminal_profile.h"

struct OutputBuffer {
  char bytes[65536];
  int length = 0;
};

// What the renderer believes the terminal shows.
struct TerminalView {
  Cell shown[ScreenRows][ScreenColumns];
  bool known[ScreenRows][ScreenColumns];  // false: the terminal shows something we never sent
  uint32_t clearCount = 0;                // the screen copy's clearCount last brought over
  bool cursorKnown = false;
  uint8_t cursorColumn = 1, cursorRow = 1;
  bool attributeKnown = false;            // the terminal's current SGR state is `attribute`/`marks`
  uint8_t attribute = 7, marks = 0;
  bool cursorShapeKnown = false;
  uint8_t cursorStart = 0, cursorEnd = 0;
  bool lineDrawingOn = false;             // DEC Special Graphics selected in G0
};

// At start: the terminal's content is unknown and nothing has been sent.
void ResetTerminalView(TerminalView& view);
// After a resize or a return from suspension: every touched cell is sent again.
void ForgetTerminalView(TerminalView& view);
// Appends what brings the terminal to the screen copy (nothing when nothing changed).
void RenderFrame(const ScreenCopy& screen, TerminalView& view, const TerminalProfile& profile, OutputBuffer& out);
// Appends the bell for a tone of that pitch (0: the plain bell of code 7).
void RenderTone(int hertz, const TerminalProfile& profile, OutputBuffer& out);
// Appends what restores the terminal's own state: colours reset, line drawing off,
// the cursor shown in its default shape, the bell's defaults on the Linux console.
void RenderRestore(const TerminalProfile& profile, OutputBuffer& out);
