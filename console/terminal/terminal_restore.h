#pragma once
// Putting the terminal back as it was found: its mode, colours, the cursor in its
// default shape.  The screen's content stays as the program drew it.
#include "terminal/terminal_profile.h"

// Renders the fixed restoring bytes for this terminal, once, at start.
void PrepareTerminalRestore(int fd, const TerminalProfile& profile);
// Something has been sent: from now on the restoring bytes go out too.  (A program
// that never drew leaves even the terminal's colours and cursor alone.)
void NoteTerminalOutput();
// The one restoring routine for every way out: one write of the fixed bytes, then the
// mode as found.  Async-signal-safe and harmless to run twice.
void RestoreTerminal();
