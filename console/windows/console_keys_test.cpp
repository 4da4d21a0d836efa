// Windows console key events to the PC's codes: what the console gives for each key (its
// virtual key, the PC's scan code, the character, the control keys held) and what the PC
// gave for it.
#include "console_keys.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

namespace {

constexpr uint32_t Shift = SHIFT_PRESSED;
constexpr uint32_t Ctrl = LEFT_CTRL_PRESSED;
// Left Alt, since Right Alt together with Left Ctrl is read as AltGr and not as Alt.
constexpr uint32_t Alt = LEFT_ALT_PRESSED;
// Both bits are needed. ModifiersOf reports Alt and Ctrl as held for them too, and only the AltGr
// check keeps such a press out of AltWithKey, so that Q gives its character '@' and not the
// extended code 16.
constexpr uint32_t AltGr = RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED;

// One row of the table. The event's values follow ConsoleKeyEvent's order: down, virtual key, scan
// code, character, control state. The conversion does not read the scan code, so no expected
// result rests on it.
struct KeyCase {
  const char* key;
  ConsoleKeyEvent event;
  // Empty for no code, one value for a character, 0 and then the extended code for two.
  std::vector<int> codes;
};

// Copies just the first count codes, so the unused zero of a one-code result is not compared: 'a'
// comes back as {1, {97, 0}} and becomes {97}, while Up gives {0, 72}.
std::vector<int> CodesOf(const ConsoleKeyEvent& event) {
  const PcKeyCodes codes = PcCodesOfKeyEvent(event);
  return std::vector<int>(codes.codes, codes.codes + codes.count);
}

// The rows depend on the order of the checks in PcCodesOfKeyEvent. Keys with a sequence are looked
// up before Alt is considered, so Alt+F1 takes the alt code of its own entry; AltWithKey would
// give it nothing. A held modifier whose code in the entry is 0 leaves the plain one. Enter and
// Esc are known by virtual key, so a character of 0 does no harm, while Shift alone reaches the
// end and gives none.
TEST(ConsoleKeysTest, KeyEventsGiveThePcCodes) {
  const KeyCase cases[] = {
      {"a", {true, 'A', 30, 'a', 0}, {'a'}},
      {"Shift+A", {true, 'A', 30, 'A', Shift}, {'A'}},
      {"Ctrl+A", {true, 'A', 30, 1, Ctrl}, {1}},
      {"Ctrl+C", {true, 'C', 46, 3, Ctrl}, {3}},
      {"Ctrl+Z", {true, 'Z', 44, 26, Ctrl}, {26}},
      {"Ctrl+\\", {true, VK_OEM_5, 43, 28, Ctrl}, {28}},
      {"Enter", {true, VK_RETURN, 28, 13, 0}, {13}},
      {"Enter with no character (wine)", {true, VK_RETURN, 28, 0, 0}, {13}},
      {"Esc", {true, VK_ESCAPE, 1, 27, 0}, {27}},
      {"Esc with no character (wine)", {true, VK_ESCAPE, 1, 0, 0}, {27}},
      {"Backspace", {true, VK_BACK, 14, 8, 0}, {8}},
      {"Tab", {true, VK_TAB, 15, 9, 0}, {9}},
      {"Shift+Tab", {true, VK_TAB, 15, 9, Shift}, {0, 15}},
      {"Up", {true, VK_UP, 72, 0, ENHANCED_KEY}, {0, 72}},
      {"Down", {true, VK_DOWN, 80, 0, ENHANCED_KEY}, {0, 80}},
      {"Left", {true, VK_LEFT, 75, 0, 0}, {0, 75}},
      {"Right", {true, VK_RIGHT, 77, 0, 0}, {0, 77}},
      {"Home", {true, VK_HOME, 71, 0, 0}, {0, 71}},
      {"End", {true, VK_END, 79, 0, 0}, {0, 79}},
      {"PgUp", {true, VK_PRIOR, 73, 0, 0}, {0, 73}},
      {"PgDn", {true, VK_NEXT, 81, 0, 0}, {0, 81}},
      {"Insert", {true, VK_INSERT, 82, 0, 0}, {0, 82}},
      {"Delete", {true, VK_DELETE, 83, 0, 0}, {0, 83}},
      {"Ctrl+Left", {true, VK_LEFT, 75, 0, Ctrl}, {0, 115}},
      {"Ctrl+Right", {true, VK_RIGHT, 77, 0, Ctrl}, {0, 116}},
      {"Ctrl+End", {true, VK_END, 79, 0, Ctrl}, {0, 117}},
      {"Ctrl+PgDn", {true, VK_NEXT, 81, 0, Ctrl}, {0, 118}},
      {"Ctrl+Home", {true, VK_HOME, 71, 0, Ctrl}, {0, 119}},
      {"Ctrl+PgUp", {true, VK_PRIOR, 73, 0, Ctrl}, {0, 132}},
      {"Ctrl+Up", {true, VK_UP, 72, 0, Ctrl}, {0, 141}},
      {"Ctrl+Down", {true, VK_DOWN, 80, 0, Ctrl}, {0, 145}},
      {"Shift+Up (the PC has no code of its own)", {true, VK_UP, 72, 0, Shift}, {0, 72}},
      {"F1", {true, VK_F1, 59, 0, 0}, {0, 59}},
      {"F10", {true, VK_F10, 68, 0, 0}, {0, 68}},
      {"F11", {true, VK_F11, 87, 0, 0}, {0, 133}},
      {"F12", {true, VK_F12, 88, 0, 0}, {0, 134}},
      {"Shift+F1", {true, VK_F1, 59, 0, Shift}, {0, 84}},
      {"Ctrl+F1", {true, VK_F1, 59, 0, Ctrl}, {0, 94}},
      {"Alt+F1", {true, VK_F1, 59, 0, Alt}, {0, 104}},
      {"Shift+F12", {true, VK_F12, 88, 0, Shift}, {0, 136}},
      {"Ctrl+F11", {true, VK_F11, 87, 0, Ctrl}, {0, 137}},
      {"Alt+F12", {true, VK_F12, 88, 0, Alt}, {0, 140}},
      {"Alt+Q", {true, 'Q', 16, 'q', Alt}, {0, 16}},
      {"Alt+M", {true, 'M', 50, 'm', Alt}, {0, 50}},
      {"Alt+1", {true, '1', 2, '1', Alt}, {0, 120}},
      {"Alt+0", {true, '0', 11, '0', Alt}, {0, 129}},
      {"Alt+-", {true, VK_OEM_MINUS, 12, '-', Alt}, {0, 130}},
      {"Alt+=", {true, VK_OEM_PLUS, 13, '=', Alt}, {0, 131}},
      {"AltGr+Q on a German keyboard: @", {true, 'Q', 16, '@', AltGr}, {'@'}},
      {"Ctrl+Space", {true, VK_SPACE, 57, 0, Ctrl}, {0, 3}},
      {"Ctrl+@", {true, '2', 3, 0, Ctrl | Shift}, {0, 3}},
      {"e acute", {true, 0, 0, 0x00E9, 0}, {130}},
      {"a box character", {true, 0, 0, 0x2502, 0}, {179}},
      {"a character code page 437 lacks", {true, 0, 0, 0x20AC, 0}, {}},
      {"Shift alone", {true, VK_SHIFT, 42, 0, Shift}, {}},
      {"Ctrl alone", {true, VK_CONTROL, 29, 0, Ctrl}, {}},
      {"a key let go", {false, 'A', 30, 'a', 0}, {}},
      {"a character made with Alt on the keypad", {false, VK_MENU, 56, 0x00E9, 0}, {130}},
      {"Ctrl+Break while it makes no break", {true, VK_CANCEL, 70, 0, Ctrl}, {3}},
  };
  // EXPECT_EQ lets the remaining rows run after a mismatch, and the key's name tells which row
  // failed.
  for (const KeyCase& c : cases) EXPECT_EQ(CodesOf(c.event), c.codes) << c.key;
}

// The break key is known by its virtual key alone. The same event also converts to code 3, so a
// caller that wants a break has to ask IsBreakKeyEvent and not look at the codes.
TEST(ConsoleKeysTest, CtrlBreakIsTheBreakKey) {
  EXPECT_TRUE(IsBreakKeyEvent({true, VK_CANCEL, 70, 0, LEFT_CTRL_PRESSED}));
  // Ctrl+C carries character 3, the very code the break key converts to; the virtual key is what
  // tells them apart.
  EXPECT_FALSE(IsBreakKeyEvent({true, 'C', 46, 3, LEFT_CTRL_PRESSED}));
}

}  // namespace
