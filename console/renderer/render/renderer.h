#pragma once
// Brings a terminal from what it shows to the console's screen copy with as few bytes
// as it can: only changed cells, short cursor moves, few colour changes.  Pure: it
// writes into a buffer; the terminal device sends the buffer with one write.
#include <cstdint>

#include "render/render_pen.h"
#include "screen_copy.h"
#include "terminal_traits.h"

// The bytes of one write to the terminal.  Append never loses a byte unseen: when the
// buffer is full it is handed to `drain` (which sends it and empties it); a buffer
// without a drain counts what found no room in `lost`.
struct OutputBuffer {
  char bytes[65536];
  int length = 0;
  long lost = 0;
  void (*drain)(OutputBuffer& full) = nullptr;
};
void Append(OutputBuffer& out, const char* bytes, int length);

// A cell as the terminal shows it: the character in the form it was sent (codes that
// look the same share one code) and the pen it was drawn with.
struct ShownCell {
  uint8_t character = 32;
  Pen pen;
};

// What the renderer believes the terminal shows.
struct TerminalView {
  ShownCell shown[ScreenRows][ScreenColumns];
  bool known[ScreenRows][ScreenColumns];  // false: the terminal shows something we never sent
  uint32_t clearCount = 0;                // the screen copy's clearCount last brought over
  uint32_t repaintCount = 0;              // the screen copy's repaintCount last brought over
  bool repaintWhole = false;              // forgotten: clear again (if the program cleared) and draw all
  bool cursorKnown = false;               // false also after writing column 80 (pending wrap)
  uint8_t cursorColumn = 1, cursorRow = 1;
  bool penKnown = false;                  // the terminal's current SGR state is `pen`
  Pen pen;
  int8_t cursorVisible = -1;              // -1 unknown, 0 hidden, 1 shown
  int8_t cursorShape = -1;                // -1 unknown, else the DECSCUSR number sent
  bool userShapeKnown = false;            // the terminal told its own shape: the shape may be set
  bool charsetKnown = false;              // G0 is known to be `lineDrawingOn`
  bool lineDrawingOn = false;             // DEC Special Graphics selected in G0
  bool autowrapOff = false;               // DECAWM reset (code page 437 terminals)
};
// At start: the terminal's content is unknown and nothing has been sent.
void ResetTerminalView(TerminalView& view);
// After a resize or a return from suspension: every touched cell is sent again.
void ForgetTerminalView(TerminalView& view);
// Appends what brings the terminal to the screen copy (nothing when nothing changed).
void RenderFrame(const ScreenCopy& screen, TerminalView& view, const TerminalProfile& profile, OutputBuffer& out);
// The same for the frame the program ends with, but for one thing: a screen it has just
// cleared, with nothing drawn since, is cleared in the terminal's own colours.  A last
// clear gives the screen back, and a light terminal is not left painted black.
void RenderLastFrame(const ScreenCopy& screen, TerminalView& view, const TerminalProfile& profile, OutputBuffer& out);
// Appends the bell for a tone of that pitch (0: the plain bell of code 7).
void RenderTone(int hertz, const TerminalProfile& profile, OutputBuffer& out);
// Appends what restores the terminal's own state: colours reset, line drawing off,
// the cursor shown, the bell's defaults on the Linux console.  The cursor's shape is
// put back apart, and only where the program changed it.
void RenderRestore(const TerminalProfile& profile, OutputBuffer& out);
// Appends what follows the restore on a way out the program did not choose: the screen
// cleared in the terminal's own colours, the cursor at the top left, so that the shell's
// prompt never lands in the middle of a screen whose program has gone.
void RenderGiveBackScreen(OutputBuffer& out);
// The questions of the first output: the keyboard protocol's flags (where asked), who the
// terminal is (DA2), then DA1, which every terminal answers, as the fence after them.
void RenderQuestions(bool keyboardProtocol, OutputBuffer& out);
// The request for the cursor style (DECRQSS for DECSCUSR), fenced by DA1 too.
void RenderCursorStyleQuestion(OutputBuffer& out);
// The keyboard protocol's first level (disambiguated keys: Esc as CSI 27 u), pushed and popped.
void RenderKeyboardPush(OutputBuffer& out);
void RenderKeyboardPop(OutputBuffer& out);
// Appends the cursor shape (a DECSCUSR number) the terminal answered to the request for
// its style; nothing on the Linux console.
void RenderCursorShapeBack(const TerminalProfile& profile, int shape, OutputBuffer& out);
