// The console's state given back: what the program changes of the Windows console (modes,
// code pages, cursor, title, text attribute) is as it was found after the restore, and a way
// out the program did not choose leaves the window cleared in the console's own colours.
#include "console_state.h"

#include <gtest/gtest.h>

#include <cwchar>

namespace {

struct ConsoleHandles {
  HANDLE input;
  HANDLE output;
};

// The test's console: its own, or one made for it where it runs without (under ctest).
bool OpenConsole(ConsoleHandles& console) {
  if (GetConsoleWindow() == nullptr && !AllocConsole()) return false;
  console.input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  console.output = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
  DWORD mode = 0;
  return GetConsoleMode(console.input, &mode) && GetConsoleMode(console.output, &mode);
}

class ConsoleStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OpenConsole(console))
      GTEST_SKIP() << "no console: run without a terminal (as ctest runs it), wine makes none; the Linux "
                      "build's WindowsPrograms test runs this one in a pseudo-terminal";
    ASSERT_TRUE(SaveConsoleState(console.input, console.output, found));
  }
  ConsoleHandles console{};
  ConsoleState found;
};

TEST_F(ConsoleStateTest, EverythingChangedIsGivenBack) {
  // What a run changes.
  SetConsoleMode(console.input, 0);
  const CONSOLE_CURSOR_INFO hidden{50, FALSE};
  SetConsoleCursorInfo(console.output, &hidden);
  SetConsoleTextAttribute(console.output, 0x4E);
  SetConsoleTitleW(L"changed by the run");
  RestoreConsoleState(console.input, console.output, found);
  ConsoleState after;
  ASSERT_TRUE(SaveConsoleState(console.input, console.output, after));
  EXPECT_EQ(after.inputMode, found.inputMode);
  EXPECT_EQ(after.outputMode, found.outputMode);
  EXPECT_EQ(after.inputCodePage, found.inputCodePage);
  EXPECT_EQ(after.outputCodePage, found.outputCodePage);
  EXPECT_EQ(after.cursor.dwSize, found.cursor.dwSize);
  EXPECT_EQ(after.cursor.bVisible, found.cursor.bVisible);
  EXPECT_EQ(after.buffer.wAttributes, found.buffer.wAttributes);
  EXPECT_EQ(std::wcscmp(after.title, found.title), 0);
}

TEST_F(ConsoleStateTest, ScreenGivenBackClearedInTheConsolesColours) {
  const COORD top{found.buffer.srWindow.Left, found.buffer.srWindow.Top};
  DWORD done = 0;
  WriteConsoleOutputCharacterW(console.output, L"a form left behind", 18, top, &done);
  FillConsoleOutputAttribute(console.output, 0x1F, 18, top, &done);
  SetConsoleCursorPosition(console.output, COORD{static_cast<SHORT>(top.X + 5), static_cast<SHORT>(top.Y + 3)});
  GiveScreenBack(console.output, found);
  wchar_t shown[18];
  WORD colours[18];
  ReadConsoleOutputCharacterW(console.output, shown, 18, top, &done);
  ReadConsoleOutputAttribute(console.output, colours, 18, top, &done);
  for (int i = 0; i < 18; ++i) {
    EXPECT_EQ(shown[i], L' ') << i;
    EXPECT_EQ(colours[i], found.buffer.wAttributes) << i;
  }
  CONSOLE_SCREEN_BUFFER_INFO now;
  GetConsoleScreenBufferInfo(console.output, &now);
  EXPECT_EQ(now.dwCursorPosition.X, top.X);
  EXPECT_EQ(now.dwCursorPosition.Y, top.Y);
}

}  // namespace
