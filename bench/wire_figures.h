#pragma once
// What configure sends on a real terminal line, step by step through a whole session,
// against the ncurses program that draws the same screens (curses_form), in the same run
// and for the same TERM; printed as a table per TERM with the goals.  False when a goal
// was not met.
bool PrintWireFigures();
