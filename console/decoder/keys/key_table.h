#pragma once
// The one table from the escape sequences that terminals send for keys to the PC's
// key codes.  The key decoder reads the grammar; this table says what a sequence means.
#include <cstdint>

enum class SequenceForm : uint8_t {
  EscapeThen,  // Esc and one more byte: Alt with that key
  Csi,         // Esc [ parameters final
  Ss3,         // Esc O parameters final
  LinuxCsi,    // Esc [ [ and one byte (the Linux console's F1 to F5)
};

// Modifier keys held, as bits.
constexpr uint8_t ModifierShift = 1;
constexpr uint8_t ModifierAlt = 2;
constexpr uint8_t ModifierCtrl = 4;

struct KeySequence {
  SequenceForm form;
  uint8_t number;   // the key number before `~` (Esc [ 5 ~), 0 for any other final
  uint8_t final;    // the final byte; after a lone Esc, the byte in lower case
  uint8_t implied;  // modifiers the sequence itself stands for (rxvt's forms)
  bool extended;    // the code goes out as 0 then the code
  // The code with no modifier and with each one held; 0 where the PC has none.
  uint8_t plain, shift, alt, ctrl;
};

extern const KeySequence KeySequences[];

// The entry for a sequence, or nullptr when the sequence means no key.
const KeySequence* FindKeySequence(SequenceForm form, uint8_t number, uint8_t final);
