#pragma once
// The terminal's size in character cells.

struct TerminalSize {
  int columns;
  int rows;
};

// A terminal that reports no size (0x0, as serial lines do) is taken as 80x25.
TerminalSize ReadTerminalSize(int fd);
bool LargeEnough(const TerminalSize& size);
