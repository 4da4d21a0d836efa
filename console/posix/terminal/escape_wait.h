#pragma once
// The short wait that tells Esc alone from the start of a key's sequence.

// ESCDELAY as curses programs take it: milliseconds, a whole number from 0 to
// MaxEscapeWaitMilliseconds.  Unset, empty or anything else (a sign, a unit, too
// large) gives the default, EscapeWaitMilliseconds.
int EscapeWaitFor(const char* escDelay);

// Ten seconds: a longer wait for every lone Esc is no setting anyone means.
constexpr int MaxEscapeWaitMilliseconds = 10000;
