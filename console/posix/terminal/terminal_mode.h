#pragma once
// The terminal's line discipline: kept as found at start, raw while the program runs.
#include "terminal/terminal_state.h"

// Keeps the mode the terminal (state.tty) has now, to put it back at every way out; false
// when it is not a terminal.
bool KeepTerminalMode(SignalSafeState& state);

// The one way into raw mode, at start, on a change of break checking and after a stop.
// With break checking on, Ctrl+\ (28) is the terminal's interrupt character and the
// only key that makes a signal; with it off, no key makes one.
void EnterRawMode(const SignalSafeState& state, bool breakChecking);

// How many of the bytes waiting on the terminal went through the line discipline of the
// mode as found, which turned Enter (CR) into LF: all of them, just after the raw mode was
// entered from that mode; 0 when it turns no CR into LF.
int BytesTypedCooked(const SignalSafeState& state);

// Puts back the mode as found.  Async-signal-safe and harmless to repeat.
void RestoreTerminalMode(const SignalSafeState& state);
