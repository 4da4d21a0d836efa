// Runs a program in a pseudo-terminal with a libvterm screen behind it, types the keys
// given, waits until the screen has been still a while, and prints every cell of the
// screen as "row column character foreground background" (colours as the terminal's
// indexes, -1 for its own), one line each; then ends the program.  Used by
// scripts/screenshot to picture the configuration form.
//   screen_dump PROGRAM DIRECTORY [KEYS]
#include <cstdio>
#include <string>

#include "pty_session.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: screen_dump PROGRAM DIRECTORY [KEYS]\n");
    return 2;
  }
  PtyOptions options;
  options.program = argv[1];
  options.workingDirectory = argv[2];
  PtySession session;
  if (!session.Start(options)) {
    std::fprintf(stderr, "screen_dump: %s\n", session.Error().c_str());
    return 1;
  }
  // Drawn once something is on the bottom row; then still for half a second.
  if (!session.WaitUntil([&] { return session.RowText(25).find_first_not_of(' ') != std::string::npos; })) {
    std::fprintf(stderr, "screen_dump: nothing drawn on row 25\n%s", session.StandardError().c_str());
    return 1;
  }
  if (argc > 3) session.Send(argv[3]);
  for (int turn = 0; turn < 20 && session.Pump(500); ++turn) {
  }
  const VtermScreen& screen = session.Screen();
  for (int row = 1; row <= screen.Rows(); ++row)
    for (int column = 1; column <= screen.Columns(); ++column)
      std::printf("%d %d %u %d %d\n", row, column, screen.CharAt(column, row), screen.ForegroundAt(column, row),
                  screen.BackgroundAt(column, row));
  std::printf("cursor %d %d %d\n", screen.CursorColumn(), screen.CursorRow(), screen.CursorVisible() ? 1 : 0);
  return 0;
}
