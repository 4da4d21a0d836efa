#include "console_keys.h"

#include <windows.h>

#include "cp437.h"
#include "keys/key_table.h"

namespace {

uint8_t ModifiersOf(uint32_t state) {
  uint8_t held = 0;
  if (state & SHIFT_PRESSED) held |= ModifierShift;
  if (state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) held |= ModifierCtrl;
  if (state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) held |= ModifierAlt;
  return held;
}

// AltGr is Right Alt with Left Ctrl: what it types is a character, never Alt with a key.
bool AltGr(uint32_t state) {
  return (state & RIGHT_ALT_PRESSED) && (state & LEFT_CTRL_PRESSED);
}

PcKeyCodes One(uint8_t code) { return {1, {code, 0}}; }
PcKeyCodes Extended(uint8_t code) { return {2, {0, code}}; }

// The sequence an xterm sends for the key: the one table of the PC's codes for every key
// with each modifier (keys/key_table.cpp) is the table here too.
const KeySequence* SequenceOfKey(uint16_t key) {
  struct KeyForm {
    uint16_t virtualKey;
    SequenceForm form;
    uint8_t number;
    uint8_t final;
  };
  static constexpr KeyForm Forms[] = {
      {VK_UP, SequenceForm::Csi, 0, 'A'},     {VK_DOWN, SequenceForm::Csi, 0, 'B'},
      {VK_RIGHT, SequenceForm::Csi, 0, 'C'},  {VK_LEFT, SequenceForm::Csi, 0, 'D'},
      {VK_HOME, SequenceForm::Csi, 0, 'H'},   {VK_END, SequenceForm::Csi, 0, 'F'},
      {VK_INSERT, SequenceForm::Csi, 2, '~'}, {VK_DELETE, SequenceForm::Csi, 3, '~'},
      {VK_PRIOR, SequenceForm::Csi, 5, '~'},  {VK_NEXT, SequenceForm::Csi, 6, '~'},
      {VK_F1, SequenceForm::Ss3, 0, 'P'},     {VK_F2, SequenceForm::Ss3, 0, 'Q'},
      {VK_F3, SequenceForm::Ss3, 0, 'R'},     {VK_F4, SequenceForm::Ss3, 0, 'S'},
      {VK_F5, SequenceForm::Csi, 15, '~'},    {VK_F6, SequenceForm::Csi, 17, '~'},
      {VK_F7, SequenceForm::Csi, 18, '~'},    {VK_F8, SequenceForm::Csi, 19, '~'},
      {VK_F9, SequenceForm::Csi, 20, '~'},    {VK_F10, SequenceForm::Csi, 21, '~'},
      {VK_F11, SequenceForm::Csi, 23, '~'},   {VK_F12, SequenceForm::Csi, 24, '~'},
  };
  for (const KeyForm& form : Forms)
    if (form.virtualKey == key) return FindKeySequence(form.form, form.number, form.final);
  return nullptr;
}

PcKeyCodes CodesOfEntry(const KeySequence& entry, uint8_t held) {
  uint8_t code = entry.plain;
  if ((held & ModifierCtrl) && entry.ctrl) code = entry.ctrl;
  else if ((held & ModifierAlt) && entry.alt) code = entry.alt;
  else if ((held & ModifierShift) && entry.shift) code = entry.shift;
  if (code == 0) return {};
  return entry.extended ? Extended(code) : One(code);
}

// Alt with a letter, a digit, minus or equals: the PC's code for it, from the same table.
PcKeyCodes AltWithKey(uint16_t key) {
  uint8_t typed = 0;
  if (key >= 'A' && key <= 'Z') typed = static_cast<uint8_t>(key - 'A' + 'a');
  else if (key >= '0' && key <= '9') typed = static_cast<uint8_t>(key);
  else if (key == VK_OEM_MINUS) typed = '-';
  else if (key == VK_OEM_PLUS) typed = '=';
  const KeySequence* entry = typed ? FindKeySequence(SequenceForm::EscapeThen, 0, typed) : nullptr;
  return entry != nullptr ? CodesOfEntry(*entry, ModifierAlt) : PcKeyCodes{};
}

PcKeyCodes CodesOfCharacter(uint16_t character) {
  if (character < 128) return One(static_cast<uint8_t>(character));
  const uint8_t code = UnicodeToCp437(character);
  return code != 0 ? One(code) : PcKeyCodes{};
}

}  // namespace

bool IsBreakKeyEvent(const ConsoleKeyEvent& event) { return event.virtualKey == VK_CANCEL; }

PcKeyCodes PcCodesOfKeyEvent(const ConsoleKeyEvent& event) {
  // A character made on the keypad with Alt held comes as Alt is let go.
  if (!event.down) return event.virtualKey == VK_MENU && event.character != 0 ? CodesOfCharacter(event.character)
                                                                               : PcKeyCodes{};
  const uint8_t held = ModifiersOf(event.controlState);
  if (event.virtualKey == VK_TAB && (held & ModifierShift)) return Extended(15);
  if (const KeySequence* entry = SequenceOfKey(event.virtualKey)) return CodesOfEntry(*entry, held);
  if ((held & ModifierAlt) && !AltGr(event.controlState)) return AltWithKey(event.virtualKey);
  // Ctrl+@ and Ctrl+Space: the PC's 0 then 3.
  if ((held & ModifierCtrl) && event.character == 0 && (event.virtualKey == VK_SPACE || event.virtualKey == '2'))
    return Extended(3);
  // Keys whose character a console may leave out (wine gives Esc none).
  if (event.virtualKey == VK_ESCAPE) return One(27);
  if (event.virtualKey == VK_RETURN) return One(13);
  if (event.virtualKey == VK_BACK) return One(8);
  if (event.virtualKey == VK_CANCEL) return One(3);  // the break key, while it makes no break
  if (event.character != 0) return CodesOfCharacter(event.character);
  return {};
}
