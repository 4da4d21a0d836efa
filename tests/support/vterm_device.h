#pragma once
// A console device that renders every flush into a libvterm terminal, and the check
// that the terminal then shows the console's copy: every drawn cell (character and
// colours), the cursor and its shape, and every cell the program never drew as it was.
// Shared by the renderer's tests and its fuzz target.
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "console.h"
#include "render/renderer.h"
#include "vterm_screen.h"

// What a terminal cell shows, as compared with what it showed before.
struct SeenCell {
  uint32_t character;
  int foreground, background;
  friend bool operator==(const SeenCell&, const SeenCell&) = default;
};

// The terminal under test and what the device has seen go to it.
struct VtermRig {
  TerminalProfile profile;
  std::unique_ptr<VtermScreen> term;
  TerminalView view;
  OutputBuffer out;
  int tones = 0;
  bool highByteSent = false;     // a byte from 128 up, from a 7-bit character set
  bool controlCodeSent = false;  // a character 128-159 (a C1 control) in UTF-8 output, or broken UTF-8
  bool bufferFilled = false;     // a frame found no room in the buffer: bytes were dropped
  bool repeatSent = false;       // the repeat control (CSI n b), which many terminals lack
  std::vector<SeenCell> before;  // what the terminal showed where the program never drew
  int scrolledBefore = 0;        // lines that others' writing scrolled
  // Cells the program drew at some flush: once the console's own scroll moves an
  // untouched cell there, the terminal cannot show what the shell had, so it is not checked.
  bool drawnOnce[ScreenRows][ScreenColumns] = {};
  std::string lastFrame;
  // When set, every flush is checked at once (a bell's in the middle of a text too), and
  // the first problem found is kept.
  bool checkEveryFlush = false;
  std::string firstProblem;
};

// Makes the rig a fresh terminal of that size for that profile and the console's device,
// with the console's state as at start.
void AttachVtermRig(VtermRig& rig, const TerminalProfile& profile, int rows, int columns);
// The console's device no longer draws on it.
void DetachVtermRig();

// The device's flush: renders the copy and feeds the frame to the attached rig's terminal
// (and checks it, if the rig asks for that).
void FlushToVterm(const ScreenCopy& screen);

// Random text, colours and cursor moves written straight to the terminal, as another
// program would (the shell before the start, or a scribble while suspended); what it
// leaves is what untouched cells must keep showing.
void ScribbleOnVterm(VtermRig& rig, std::mt19937& random);

// Empty when the terminal shows the console's copy (see above) and no frame so far sent
// a byte or a control it must not or filled the buffer; else what differs, where, and the
// last frame.
std::string VtermMismatch(const VtermRig& rig);

// Renders once more with nothing changed: empty when nothing is sent, else the bytes.
std::string IdleFrameMismatch(VtermRig& rig);

// Whether the bytes hold the repeat control, REP (ESC [ n b).
bool HasRepeatControl(const std::string& bytes);

// Bytes with escapes and controls spelled out, for messages.
std::string PrintableBytes(const std::string& bytes);
