/*
 * Copies the console's settings into a ConsoleState and applies them again from it. A successful
 * save has to come first, since the other two functions use the fields without checking them.
 */
#include "console_state.h"

bool SaveConsoleState(HANDLE input, HANDLE output, ConsoleState& state) {
  if (!GetConsoleMode(input, &state.inputMode) || !GetConsoleMode(output, &state.outputMode) ||
      !GetConsoleScreenBufferInfo(output, &state.buffer) || !GetConsoleCursorInfo(output, &state.cursor))
    return false;
  state.inputCodePage = GetConsoleCP();
  state.outputCodePage = GetConsoleOutputCP();
  // A return of 0 covers an empty title as well as a failure, so neither fails the save.
  if (GetConsoleTitleW(state.title, sizeof state.title / sizeof state.title[0]) == 0) state.title[0] = 0;
  return true;
}

void RestoreConsoleState(HANDLE input, HANDLE output, const ConsoleState& state) {
  SetConsoleMode(input, state.inputMode);
  SetConsoleMode(output, state.outputMode);
  SetConsoleCP(state.inputCodePage);
  SetConsoleOutputCP(state.outputCodePage);
  SetConsoleCursorInfo(output, &state.cursor);
  SetConsoleTextAttribute(output, state.buffer.wAttributes);
  SetConsoleTitleW(state.title);  // an empty one too: a title the run set must not stay
}

void GiveScreenBack(HANDLE output, const ConsoleState& state) {
  const SMALL_RECT& window = state.buffer.srWindow;
  const COORD top{window.Left, window.Top};
  // The window's edges are inclusive: Left 0 and Right 79 make 80 cells.
  const DWORD width = static_cast<DWORD>(window.Right - window.Left + 1);
  DWORD done = 0;
  // Rows outside the saved window keep their text.
  for (SHORT row = window.Top; row <= window.Bottom; ++row) {
    const COORD at{window.Left, row};
    FillConsoleOutputCharacterW(output, L' ', width, at, &done);
    FillConsoleOutputAttribute(output, state.buffer.wAttributes, width, at, &done);
  }
  SetConsoleCursorPosition(output, top);
}
