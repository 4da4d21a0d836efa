#pragma once
// What the program changes of the Windows console, saved at start and put back on every way
// out: the input and output modes, the code pages, the cursor, the title and the screen
// buffer's text attribute.
#include <windows.h>

struct ConsoleState {
  DWORD inputMode = 0;
  DWORD outputMode = 0;
  UINT inputCodePage = 0;
  UINT outputCodePage = 0;
  CONSOLE_CURSOR_INFO cursor{};
  CONSOLE_SCREEN_BUFFER_INFO buffer{};
  wchar_t title[512] = {};
};

// False when either handle is no console.
bool SaveConsoleState(HANDLE input, HANDLE output, ConsoleState& state);
void RestoreConsoleState(HANDLE input, HANDLE output, const ConsoleState& state);
// For the ways out the program did not choose: the window cleared in the console's own
// colours, the cursor at its top left.
void GiveScreenBack(HANDLE output, const ConsoleState& state);
