#include "keys/key_table.h"

#include "keys/key_codes.h"

namespace {

// A key's codes alone and with Shift, Alt or Ctrl held; 0 where the PC has none.
struct Codes {
  uint8_t plain, shift, alt, ctrl;
};

constexpr Codes Up{KeyUp, 0, 0, 141};
constexpr Codes Down{KeyDown, 0, 0, 145};
constexpr Codes Right{77, 0, 0, 116};
constexpr Codes Left{75, 0, 0, 115};
constexpr Codes Home{KeyHome, 0, 0, 119};
constexpr Codes End{KeyEnd, 0, 0, 117};
constexpr Codes PageUp{KeyPageUp, 0, 0, 132};
constexpr Codes PageDown{KeyPageDown, 0, 0, 118};
constexpr Codes Insert{82, 0, 0, 0};
constexpr Codes Delete{83, 0, 0, 0};
constexpr Codes BackTab{15, 15, 15, 15};  // Shift+Tab, whatever else is held

constexpr Codes F1{59, 84, 104, 94};
constexpr Codes F2{60, 85, 105, 95};
constexpr Codes F3{61, 86, 106, 96};
constexpr Codes F4{62, 87, 107, 97};
constexpr Codes F5{63, 88, 108, 98};
constexpr Codes F6{64, 89, 109, 99};
constexpr Codes F7{65, 90, 110, 100};
constexpr Codes F8{66, 91, 111, 101};
constexpr Codes F9{67, 92, 112, 102};
constexpr Codes F10{68, 93, 113, 103};
constexpr Codes F11{133, 135, 139, 137};
constexpr Codes F12{134, 136, 140, 138};

constexpr SequenceForm Csi = SequenceForm::Csi;
constexpr SequenceForm Ss3 = SequenceForm::Ss3;
constexpr SequenceForm LinuxCsi = SequenceForm::LinuxCsi;

// An extended key: a sequence ending in a letter (number 0) or a numbered one (`~`).
constexpr KeySequence Key(SequenceForm form, char final, Codes codes, uint8_t implied = 0) {
  return {form, 0, static_cast<uint8_t>(final), implied, true,
          codes.plain, codes.shift, codes.alt, codes.ctrl};
}
constexpr KeySequence Numbered(uint8_t number, Codes codes, uint8_t implied = 0) {
  return {Csi, number, '~', implied, true, codes.plain, codes.shift, codes.alt, codes.ctrl};
}
// A key of the keypad in application mode, which types a plain character.
constexpr KeySequence Keypad(char final, char typed) {
  const auto code = static_cast<uint8_t>(typed);
  return {Ss3, 0, static_cast<uint8_t>(final), 0, false, code, code, code, code};
}
// Esc then a key: Alt with that key, which the PC gives as 0 then the key's scan code.
constexpr KeySequence AltWith(char key, uint8_t scanCode) {
  return {SequenceForm::EscapeThen, 0, static_cast<uint8_t>(key), ModifierAlt, true,
          0, 0, scanCode, 0};
}

}  // namespace

// The most common sequences come first: the table is searched in order.
const KeySequence KeySequences[] = {
    // Cursor keys: xterm, VTE, tmux, screen, PuTTY, the Linux console (CSI), and the
    // same terminals in application cursor mode (SS3).
    Key(Csi, 'A', Up), Key(Csi, 'B', Down), Key(Csi, 'C', Right), Key(Csi, 'D', Left),
    Key(Ss3, 'A', Up), Key(Ss3, 'B', Down), Key(Ss3, 'C', Right), Key(Ss3, 'D', Left),
    // rxvt: Shift with the cursor keys as CSI a-d, Ctrl as SS3 a-d.
    Key(Csi, 'a', Up, ModifierShift), Key(Csi, 'b', Down, ModifierShift),
    Key(Csi, 'c', Right, ModifierShift), Key(Csi, 'd', Left, ModifierShift),
    Key(Ss3, 'a', Up, ModifierCtrl), Key(Ss3, 'b', Down, ModifierCtrl),
    Key(Ss3, 'c', Right, ModifierCtrl), Key(Ss3, 'd', Left, ModifierCtrl),

    Key(Csi, 'H', Home), Key(Ss3, 'H', Home), Numbered(1, Home), Numbered(7, Home),
    Key(Csi, 'F', End), Key(Ss3, 'F', End), Numbered(4, End), Numbered(8, End),
    Numbered(2, Insert), Numbered(3, Delete),
    Numbered(5, PageUp), Numbered(6, PageDown),
    // BBS terminals (ANSI-BBS, SyncTERM): End, PgUp, PgDn and Insert as letters.
    Key(Csi, 'K', End), Key(Csi, 'V', PageUp), Key(Csi, 'U', PageDown), Key(Csi, '@', Insert),

    Key(Csi, 'Z', BackTab),

    // F1 to F4: SS3 P-S (xterm, VTE), CSI 1;m P-S (the same with a modifier),
    // CSI 11~-14~ (rxvt, PuTTY), CSI [A-[D (the Linux console).
    Key(Ss3, 'P', F1), Key(Ss3, 'Q', F2), Key(Ss3, 'R', F3), Key(Ss3, 'S', F4),
    Key(Csi, 'P', F1), Key(Csi, 'Q', F2), Key(Csi, 'R', F3), Key(Csi, 'S', F4),
    Numbered(11, F1), Numbered(12, F2), Numbered(13, F3), Numbered(14, F4),
    Key(LinuxCsi, 'A', F1), Key(LinuxCsi, 'B', F2), Key(LinuxCsi, 'C', F3),
    Key(LinuxCsi, 'D', F4), Key(LinuxCsi, 'E', F5),
    Numbered(15, F5), Numbered(17, F6), Numbered(18, F7), Numbered(19, F8),
    Numbered(20, F9), Numbered(21, F10), Numbered(23, F11), Numbered(24, F12),
    // rxvt and the Linux console give Shift with F3 to F10 as the VT220's F13 to F20
    // (Shift with F1 and F2 come as F11 and F12, which cannot be told apart).
    Numbered(25, F3, ModifierShift), Numbered(26, F4, ModifierShift),
    Numbered(28, F5, ModifierShift), Numbered(29, F6, ModifierShift),
    Numbered(31, F7, ModifierShift), Numbered(32, F8, ModifierShift),
    Numbered(33, F9, ModifierShift), Numbered(34, F10, ModifierShift),

    // The keypad in application mode.
    Keypad('M', '\r'), Keypad('j', '*'), Keypad('k', '+'), Keypad('l', ','),
    Keypad('m', '-'), Keypad('n', '.'), Keypad('o', '/'), Keypad('X', '='),
    Keypad('p', '0'), Keypad('q', '1'), Keypad('r', '2'), Keypad('s', '3'),
    Keypad('t', '4'), Keypad('u', '5'), Keypad('v', '6'), Keypad('w', '7'),
    Keypad('x', '8'), Keypad('y', '9'),

    // Alt with a letter, a digit, minus or equals.
    AltWith('q', 16), AltWith('w', 17), AltWith('e', 18), AltWith('r', 19),
    AltWith('t', 20), AltWith('y', 21), AltWith('u', 22), AltWith('i', 23),
    AltWith('o', 24), AltWith('p', 25),
    AltWith('a', 30), AltWith('s', 31), AltWith('d', 32), AltWith('f', 33),
    AltWith('g', 34), AltWith('h', 35), AltWith('j', 36), AltWith('k', 37),
    AltWith('l', 38),
    AltWith('z', 44), AltWith('x', 45), AltWith('c', 46), AltWith('v', 47),
    AltWith('b', 48), AltWith('n', 49), AltWith('m', 50),
    AltWith('1', 120), AltWith('2', 121), AltWith('3', 122), AltWith('4', 123),
    AltWith('5', 124), AltWith('6', 125), AltWith('7', 126), AltWith('8', 127),
    AltWith('9', 128), AltWith('0', 129), AltWith('-', 130), AltWith('=', 131),
};

const KeySequence* FindKeySequence(SequenceForm form, uint8_t number, uint8_t final) {
  for (const KeySequence& entry : KeySequences)
    if (entry.final == final && entry.number == number && entry.form == form) return &entry;
  return nullptr;
}
