#pragma once
// Putting the terminal back as it was found: its mode, colours, the cursor in the shape
// it had.  The screen's content stays as the program drew it, but for a way out the
// program did not choose, which gives it back cleared.
#include "terminal/terminal_state.h"

// Renders the fixed restoring bytes for this terminal into state, once, at start, before
// the handlers are installed; scratch is where they are rendered.
void PrepareTerminalRestore(SignalSafeState& state, const TerminalProfile& profile, OutputBuffer& scratch);
// The terminal answered the request for its cursor style (a DECSCUSR number): that is
// the shape put back (a shape is set only where it was learnt).
void NoteCursorStyleAnswer(SignalSafeState& state, const TerminalProfile& profile, int shape,
                           OutputBuffer& scratch);
// The one restoring routine for every way out: one write of the fixed bytes, then the
// mode as found.  Async-signal-safe and harmless to run twice.
void RestoreTerminal(const SignalSafeState& state);
// The same for a way out the program did not choose (a signal that ends or stops it, a
// crash): the screen is also cleared in the terminal's own colours, the cursor at the top
// left.
void RestoreTerminalGivingScreenBack(const SignalSafeState& state);
