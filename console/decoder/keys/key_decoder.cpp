#include "keys/key_decoder.h"

#include "cp437.h"
#include "helpers.h"
#include "keys/key_codes.h"
#include "keys/key_table.h"

// The grammar of what a terminal sends for a key, with the stage each prefix leaves
// the decoder in:
//   Esc x           Alt with x (or Esc, then x, where the PC has no Alt code for x)
//                   Escape after the Esc
//   Esc [ p... f    CSI: parameter bytes 0x20-0x3F, a final byte 0x40-0x7E or rxvt's `$`
//                   CsiStart after the [, Csi after a parameter byte
//   Esc O p... f    SS3: digits and `;` as parameters (old xterm's Esc O 2 P), a final byte
//                   Ss3 after the O
//   Esc [ [ f       the Linux console's F1 to F5
//                   LinuxKey after the second [
//   Esc P ... Esc \ the terminal's answer to the request for its cursor style, only while
//                   it is awaited (else Esc P is Alt+P): Report after the P, ReportEnd
//                   after the closing Esc; an answer not about the cursor is dropped
// A byte that cannot continue a sequence ends it as the wait running out would: its
// bytes mean what they mean alone, then the byte is taken as usual.  So Esc [ cut short
// is Esc then [ (Alt with [ has no code here), Esc O is Alt+O, and Esc [ 1 ; is Esc, [,
// 1 and ;.  A sequence too long to hold is dropped whole, however it ends.

namespace {

constexpr uint8_t Escape = 0x1B;
constexpr int QueueCapacity = sizeof(KeyDecoder::queue);
constexpr int SequenceCapacity = sizeof(KeyDecoder::sequence);
// The most one step gives: a full sequence cut short (one code a byte, Esc [ as two),
// then the byte that cut it (Ctrl+@ as 0 and 3).
static_assert(SequenceCapacity + 2 < KeyDecoderRoomPerByte);

void Push(KeyDecoder& decoder, uint8_t code) {
  if (decoder.queueCount >= QueueCapacity) return;
  decoder.queue[(decoder.queueHead + decoder.queueCount) % QueueCapacity] = code;
  ++decoder.queueCount;
}

// 0 then the code, both or neither: a lone 0 would take the next key as its code.
void PushExtended(KeyDecoder& decoder, uint8_t code) {
  if (decoder.queueCount + 2 > QueueCapacity) return;
  Push(decoder, 0);
  Push(decoder, code);
}

// A byte below 128 other than Esc.
void PushAscii(KeyDecoder& decoder, uint8_t byte) {
  switch (byte) {
    case 0: PushExtended(decoder, 3); return;             // Ctrl+@, as the PC gives it
    case 127: Push(decoder, KeyBackspace); return;        // Backspace sends DEL on most terminals
    case BreakByte: Push(decoder, KeyCtrlC); return;      // the break key, when not a signal
    default: Push(decoder, byte);
  }
}

void PushCodePoint(KeyDecoder& decoder, uint32_t codePoint) {
  const uint8_t code = UnicodeToCp437(codePoint);
  if (code >= 128) Push(decoder, code);
}

// A byte outside any escape sequence.
void TakeByte(KeyDecoder& decoder, uint8_t byte) {
  if (decoder.utf8.remaining > 0) {
    const Utf8Step step = ContinueUtf8(decoder.utf8, byte);
    if (step == Utf8Step::Character) PushCodePoint(decoder, decoder.utf8.codePoint);
    if (step != Utf8Step::Refused) return;
    // The character was cut short (or ill-formed from here): dropped, the byte taken as usual.
  }
  if (byte == Escape) {
    decoder.sequence[0] = Escape;
    decoder.sequenceLength = 1;
    decoder.stage = KeyStage::Escape;
    return;
  }
  if (byte < 0x80) {
    PushAscii(decoder, byte);
    return;
  }
  switch (decoder.charset) {
    case InputCharset::Cp437:
      if (byte != 255) Push(decoder, byte);
      return;
    case InputCharset::Utf8: StartUtf8(decoder.utf8, byte); return;  // a stray or never-lead byte: dropped
    case InputCharset::Ascii:
      if (decoder.codesOfBytes != nullptr && decoder.codesOfBytes[byte] >= 128) Push(decoder, decoder.codesOfBytes[byte]);
      return;
  }
}

void PushEntry(KeyDecoder& decoder, const KeySequence& entry, uint8_t held) {
  // Of the modifiers held, the strongest the PC has a code for; else the key alone.
  uint8_t code = entry.plain;
  if ((held & ModifierCtrl) && entry.ctrl) code = entry.ctrl;
  else if ((held & ModifierAlt) && entry.alt) code = entry.alt;
  else if ((held & ModifierShift) && entry.shift) code = entry.shift;
  if (code == 0) return;
  if (entry.extended) PushExtended(decoder, code);
  else Push(decoder, code);
}

void ClearSequence(KeyDecoder& decoder) {
  decoder.stage = KeyStage::Ground;
  decoder.sequenceLength = 0;
  decoder.sequenceTooLong = false;
}

// Esc then a byte that starts no sequence.
void TakeEscapeThen(KeyDecoder& decoder, uint8_t byte) {
  if (const KeySequence* entry = FindKeySequence(SequenceForm::EscapeThen, 0, LowerCase(byte))) {
    PushEntry(decoder, *entry, entry->implied);
    return;
  }
  Push(decoder, KeyEscape);
  TakeByte(decoder, byte);
}

// An unfinished sequence taken as its bytes alone: Esc with the byte after it, then
// the rest as typed characters.  One too long to hold is dropped whole.
void CutSequence(KeyDecoder& decoder) {
  if (decoder.sequenceTooLong) {
    ClearSequence(decoder);
    return;
  }
  uint8_t bytes[SequenceCapacity] = {};
  const int length = decoder.sequenceLength;
  for (int i = 0; i < length; ++i) bytes[i] = decoder.sequence[i];
  ClearSequence(decoder);
  if (length == 1) {
    Push(decoder, KeyEscape);
    return;
  }
  TakeEscapeThen(decoder, bytes[1]);
  for (int i = 2; i < length; ++i) TakeByte(decoder, bytes[i]);
}

// The modifiers of xterm's parameter m (1 + Shift 1, Alt 2, Ctrl 4, Meta 8, Meta
// taken as Alt); false for a value that is none.
bool ModifiersOf(uint32_t parameter, uint8_t& held) {
  if (parameter < 1 || parameter > 16) return false;
  const uint32_t bits = parameter - 1;
  held = static_cast<uint8_t>(((bits & 1) ? ModifierShift : 0) |
                              ((bits & 2) || (bits & 8) ? ModifierAlt : 0) |
                              ((bits & 4) ? ModifierCtrl : 0));
  return true;
}

// A CSI or SS3 sequence got its final byte: read its parameters, find the key.
void FinishSequence(KeyDecoder& decoder, SequenceForm form, uint8_t final) {
  if (decoder.sequenceTooLong) {
    ClearSequence(decoder);
    return;
  }
  // Up to two numbers separated by `;`; anything else (private markers, intermediate
  // bytes, more numbers) is no key we know.
  uint32_t numbers[2] = {0, 0};
  bool present[2] = {false, false};
  int fields = 0;
  for (int i = 2; i < decoder.sequenceLength; ++i) {
    const uint8_t byte = decoder.sequence[i];
    if (fields == 0) fields = 1;
    if (byte == ';') {
      if (++fields > 2) return ClearSequence(decoder);
    } else if (byte >= '0' && byte <= '9') {
      uint32_t& number = numbers[fields - 1];
      if (number < 1000) number = number * 10 + (byte - '0');
      present[fields - 1] = true;
    } else {
      return ClearSequence(decoder);
    }
  }
  ClearSequence(decoder);

  uint8_t held = 0;
  uint8_t number = 0;
  uint32_t modifier = 1;
  // rxvt ends a numbered key with `$` for Shift, `^` for Ctrl and `@` for both.
  const bool numbered = form == SequenceForm::Csi &&
                        (final == '~' || final == '$' || final == '^' || (final == '@' && present[0]));
  if (numbered) {
    if (!present[0] || numbers[0] > 255) return;
    number = static_cast<uint8_t>(numbers[0]);
    if (present[1]) modifier = numbers[1];
    if (final == '$') held = ModifierShift;
    if (final == '^') held = ModifierCtrl;
    if (final == '@') held = ModifierCtrl | ModifierShift;
    final = '~';
  } else if (fields == 2) {
    if (present[0] && numbers[0] != 1) return;  // CSI 1;m X
    if (present[1]) modifier = numbers[1];
  } else if (present[0]) {
    modifier = numbers[0];  // the older CSI m X and SS3 m X
  }
  uint8_t modifiers = 0;
  if (!ModifiersOf(modifier, modifiers)) return;
  if (const KeySequence* entry = FindKeySequence(form, number, final))
    PushEntry(decoder, *entry, static_cast<uint8_t>(held | modifiers | entry->implied));
}

void Append(KeyDecoder& decoder, uint8_t byte) {
  if (decoder.sequenceLength == SequenceCapacity) decoder.sequenceTooLong = true;
  else decoder.sequence[decoder.sequenceLength++] = byte;
}

bool IsFinalByte(uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }

// The byte cannot continue the sequence: the sequence means what its bytes mean on
// their own, then the byte is taken as usual.
void CutBefore(KeyDecoder& decoder, uint8_t byte) {
  CutSequence(decoder);
  TakeByte(decoder, byte);
}

void TakeCsiByte(KeyDecoder& decoder, uint8_t byte) {
  if (byte >= 0x20 && byte <= 0x3F && byte != '$') {
    Append(decoder, byte);
    decoder.stage = KeyStage::Csi;
  } else if (IsFinalByte(byte) || byte == '$') {
    FinishSequence(decoder, SequenceForm::Csi, byte);
  } else {
    CutBefore(decoder, byte);
  }
}

// The answer's text between Esc P and Esc \: `1 $ r`, the style, ` q` (old xterms said 0
// for a valid answer, so the first digit is not judged; an answer without a style is none).
void FinishReport(KeyDecoder& decoder) {
  const uint8_t* text = decoder.sequence + 2;
  const int length = decoder.sequenceLength - 3;  // without Esc P and the closing Esc
  const bool framed = !decoder.sequenceTooLong && length == 6 && (text[0] == '0' || text[0] == '1') &&
                      text[1] == '$' && text[2] == 'r' && text[4] == ' ' && text[5] == 'q';
  if (framed && text[3] >= '0' && text[3] <= '6') {
    decoder.cursorStyle = static_cast<int8_t>(text[3] - '0');
    decoder.awaitingCursorStyle = false;
  }
  ClearSequence(decoder);
}

void TakeReportByte(KeyDecoder& decoder, uint8_t byte) {
  if (byte == Escape) {
    Append(decoder, byte);
    decoder.stage = KeyStage::ReportEnd;
  } else if (byte >= 0x20 && byte <= 0x7E) {
    Append(decoder, byte);
  } else {
    CutBefore(decoder, byte);
  }
}

}  // namespace

void ResetKeyDecoder(KeyDecoder& decoder, InputCharset charset) {
  const uint8_t* codesOfBytes = decoder.codesOfBytes;  // the locale's, kept
  decoder = KeyDecoder{};
  decoder.charset = charset;
  decoder.codesOfBytes = codesOfBytes;
}

void FeedKeyByte(KeyDecoder& decoder, uint8_t byte) {
  switch (decoder.stage) {
    case KeyStage::Ground:
      TakeByte(decoder, byte);
      return;
    case KeyStage::Escape:
      if (byte == '[' || byte == 'O') {
        Append(decoder, byte);
        decoder.stage = byte == '[' ? KeyStage::CsiStart : KeyStage::Ss3;
      } else if (byte == 'P' && decoder.awaitingCursorStyle) {
        Append(decoder, byte);
        decoder.stage = KeyStage::Report;
      } else if (byte == Escape) {
        CutBefore(decoder, byte);  // the first Esc alone
      } else {
        ClearSequence(decoder);
        TakeEscapeThen(decoder, byte);
      }
      return;
    case KeyStage::CsiStart:
      if (byte == '[') {
        Append(decoder, byte);
        decoder.stage = KeyStage::LinuxKey;
      } else {
        TakeCsiByte(decoder, byte);
      }
      return;
    case KeyStage::Csi:
      TakeCsiByte(decoder, byte);
      return;
    case KeyStage::Ss3:
      if (byte >= 0x30 && byte <= 0x3F) Append(decoder, byte);
      else if (IsFinalByte(byte)) FinishSequence(decoder, SequenceForm::Ss3, byte);
      else CutBefore(decoder, byte);
      return;
    case KeyStage::LinuxKey:
      if (IsFinalByte(byte)) {
        ClearSequence(decoder);
        if (const KeySequence* entry = FindKeySequence(SequenceForm::LinuxCsi, 0, byte)) PushEntry(decoder, *entry, 0);
      } else {
        CutBefore(decoder, byte);
      }
      return;
    case KeyStage::Report:
      TakeReportByte(decoder, byte);
      return;
    case KeyStage::ReportEnd:
      if (byte == '\\') {
        FinishReport(decoder);
      } else {  // no answer after all: dropped, and the Esc begins anew
        ClearSequence(decoder);
        TakeByte(decoder, Escape);
        FeedKeyByte(decoder, byte);
      }
      return;
  }
}

int KeyDecoderRoom(const KeyDecoder& decoder) { return QueueCapacity - decoder.queueCount; }

bool KeyDecoderWaiting(const KeyDecoder& decoder) { return decoder.stage != KeyStage::Ground; }

void KeyDecoderTimeout(KeyDecoder& decoder) {
  if (decoder.stage != KeyStage::Ground) CutSequence(decoder);
}

int KeyDecoderCodes(const KeyDecoder& decoder) { return decoder.queueCount; }

bool TakeCursorStyleAnswer(KeyDecoder& decoder, int& style) {
  if (decoder.cursorStyle < 0) return false;
  style = decoder.cursorStyle;
  decoder.cursorStyle = -1;
  return true;
}

bool NextKeyCode(KeyDecoder& decoder, uint8_t& code) {
  if (decoder.queueCount == 0) return false;
  code = decoder.queue[decoder.queueHead];
  decoder.queueHead = static_cast<uint16_t>((decoder.queueHead + 1) % QueueCapacity);
  --decoder.queueCount;
  return true;
}
