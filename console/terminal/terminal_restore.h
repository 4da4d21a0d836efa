#pragma once
// Putting the terminal back as it was found: its mode, colours, the cursor in the shape
// it had.  The screen's content stays as the program drew it, but for a way out the
// program did not choose, which gives it back cleared.
#include "terminal/terminal_profile.h"

// Renders the fixed restoring bytes for this terminal, once, at start.
void PrepareTerminalRestore(int fd, const TerminalProfile& profile);
// Something has been sent: from now on the restoring bytes go out too.  (A program
// that never drew leaves even the terminal's colours and cursor alone.)
void NoteTerminalOutput();
// The program is about to set the cursor's shape: from now on the shape the terminal
// had is put back too.
void NoteCursorShapeChanged();
// The terminal answered the request for its cursor style (a DECSCUSR number): that is
// the shape put back, instead of the kind's own reset.
void NoteCursorStyleAnswer(int shape);
// The one restoring routine for every way out: one write of the fixed bytes, then the
// mode as found.  Async-signal-safe and harmless to run twice.
void RestoreTerminal();
// The same for a way out the program did not choose (a signal that ends or stops it, a
// crash): the screen is also cleared in the terminal's own colours, the cursor at the top
// left.
void RestoreTerminalGivingScreenBack();
