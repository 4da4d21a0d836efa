/*
 * Asks the kernel for the window size, falling back to ScreenColumns by ScreenRows when the call
 * fails too.
 */
#include "terminal/terminal_size.h"

#include <sys/ioctl.h>

#include "screen_size.h"

TerminalSize ReadTerminalSize(int fd) {
  winsize window{};
  if (ioctl(fd, TIOCGWINSZ, &window) != 0 || (window.ws_col == 0 && window.ws_row == 0))
    return {ScreenColumns, ScreenRows};
  return {window.ws_col, window.ws_row};
}

bool LargeEnough(const TerminalSize& size) { return size.columns >= ScreenColumns && size.rows >= ScreenRows; }
