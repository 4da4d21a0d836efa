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
//   Esc [ n ; m u   the keyboard protocol's keys (Esc as CSI 27 u)
// While the terminal's answer to a question is due, a sequence that may still become that
// answer's exact form waits in the Answer stage (terminal_answers.h); once it cannot, its
// bytes are taken again as the keys they are, so nothing typed is lost.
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

void TakeByte(KeyDecoder& decoder, uint8_t byte);

void BeginAnswer(KeyDecoder& decoder, uint8_t byte) {
  decoder.sequence[0] = byte;
  decoder.sequenceLength = 1;
  decoder.stage = KeyStage::Answer;
}

// A character of a multi-byte set other than UTF-8, a byte at a time through the C library.
void TakeLocaleByte(KeyDecoder& decoder, uint8_t byte) {
  uint32_t codePoint = 0;
  const bool midCharacter = decoder.localeReader.taken > 0;
  const Utf8Step step = ReadLocaleByte(*decoder.locale, decoder.localeReader, byte, codePoint);
  if (step == Utf8Step::Character) PushCodePoint(decoder, codePoint);
  if (step == Utf8Step::Refused && midCharacter) TakeByte(decoder, byte);  // the cut character dropped whole
}

// A byte outside any escape sequence.
void TakeByte(KeyDecoder& decoder, uint8_t byte) {
  const bool betweenCharacters = decoder.utf8.remaining == 0 && decoder.localeReader.taken == 0;
  if (!decoder.replaying && decoder.answers.open != 0 && BeginsAnswer(byte) && (betweenCharacters || byte == Escape)) {
    decoder.utf8 = Utf8Reader{};
    decoder.localeReader = LocaleReader{};
    BeginAnswer(decoder, byte);
    return;
  }
  if (decoder.localeReader.taken > 0 || (byte >= 0x80 && decoder.charset == InputCharset::MultiByte)) {
    if (byte != Escape || decoder.localeReader.taken == 0) {
      TakeLocaleByte(decoder, byte);
      return;
    }
    decoder.localeReader = LocaleReader{};  // an Esc cuts the character short
  }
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
    case InputCharset::MultiByte: return;  // taken above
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

// A key in the keyboard protocol's form (CSI code ; modifiers u): the same PC codes as the
// bytes a terminal sends for it without the protocol.  Ctrl+\\ is the break key as byte 28
// is when it makes no signal (the form that asks for the protocol keeps break checking off).
void TakeProtocolKey(KeyDecoder& decoder, uint32_t code, uint32_t modifier) {
  uint8_t held = 0;
  if (!ModifiersOf(modifier, held)) return;
  switch (code) {
    case KeyEscape: Push(decoder, KeyEscape); return;
    case KeyEnter: Push(decoder, KeyEnter); return;
    case 9: (held & ModifierShift) ? PushExtended(decoder, 15) : Push(decoder, 9); return;
    case 8:
    case 127: Push(decoder, KeyBackspace); return;
    default: break;
  }
  if (code < 32 || code > 126) return;  // the protocol's own keys (the keypad, media): none the PC has
  const auto byte = static_cast<uint8_t>(code);
  if (held & ModifierAlt) {
    if (const KeySequence* entry = FindKeySequence(SequenceForm::EscapeThen, 0, LowerCase(byte)))
      PushEntry(decoder, *entry, entry->implied);
    return;
  }
  if (held & ModifierCtrl) {
    if (byte >= 'a' && byte <= 'z') Push(decoder, static_cast<uint8_t>(byte - 'a' + 1));
    else if (byte == '@' || byte == ' ' || byte == '2') PushExtended(decoder, 3);
    else if (byte >= '[' && byte <= '_') PushAscii(decoder, static_cast<uint8_t>(byte - '@'));
    return;
  }
  PushAscii(decoder, byte);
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
  if (form == SequenceForm::Csi && final == 'u' && present[0])
    return TakeProtocolKey(decoder, numbers[0], present[1] ? numbers[1] : 1);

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

// What an answer said, kept; the questions it closes are closed.
void TakeAnswer(TerminalAnswers& answers, const Answer& answer) {
  answers.answered |= answer.question;
  answers.open &= static_cast<uint8_t>(~answer.question);
  if (answer.question == QuestionCursorStyle) answers.cursorStyle = static_cast<int8_t>(answer.numbers[0]);
  if (answer.question == QuestionWhoItIs) {
    answers.whoType = answer.numbers[0];
    answers.whoVersion = answer.numbers[1];
  }
  if (answer.question != QuestionFence) return;
  ++answers.fencesAnswered;
  for (int bit = 0; bit < 8; ++bit)
    if (answers.closesAt[bit] <= answers.fencesAnswered) answers.open &= static_cast<uint8_t>(~(1u << bit));
  if (answers.fencesAnswered < answers.fencesSent) answers.open |= QuestionFence;
}

// The bytes held proved no answer: they are the keys they are, taken again as if the
// question were not open (the last of them may begin an answer anew).
void TakeAsKeys(KeyDecoder& decoder, bool lastMayBeginAnswer) {
  uint8_t bytes[SequenceCapacity];
  const int length = decoder.sequenceLength;
  for (int i = 0; i < length; ++i) bytes[i] = decoder.sequence[i];
  ClearSequence(decoder);
  decoder.replaying = true;
  for (int i = 0; i < length; ++i) {
    if (i == length - 1 && lastMayBeginAnswer) decoder.replaying = false;
    FeedKeyByte(decoder, bytes[i]);
  }
  decoder.replaying = false;
}

void TakeAnswerByte(KeyDecoder& decoder, uint8_t byte) {
  if (decoder.sequenceLength == SequenceCapacity) {  // longer than any answer
    TakeAsKeys(decoder, false);
    FeedKeyByte(decoder, byte);
    return;
  }
  decoder.sequence[decoder.sequenceLength++] = byte;
  Answer answer;
  switch (MatchAnswer(decoder.sequence, decoder.sequenceLength, decoder.answers.open, answer)) {
    case AnswerMatch::Whole:
      ClearSequence(decoder);
      TakeAnswer(decoder.answers, answer);
      return;
    case AnswerMatch::Prefix: return;
    case AnswerMatch::No: TakeAsKeys(decoder, true); return;
  }
}

}  // namespace

void ResetKeyDecoder(KeyDecoder& decoder, InputCharset charset) {
  const uint8_t* codesOfBytes = decoder.codesOfBytes;  // the locale's, kept
  const LocaleCharset* locale = decoder.locale;
  const TerminalAnswers answers = decoder.answers;  // an answer still due is still looked for
  decoder = KeyDecoder{};
  decoder.charset = charset;
  decoder.codesOfBytes = codesOfBytes;
  decoder.locale = locale;
  decoder.answers = answers;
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
    case KeyStage::Answer:
      TakeAnswerByte(decoder, byte);
      return;
  }
}

int KeyDecoderRoom(const KeyDecoder& decoder) { return QueueCapacity - decoder.queueCount; }

bool KeyDecoderWaiting(const KeyDecoder& decoder) { return decoder.stage != KeyStage::Ground; }

void KeyDecoderTimeout(KeyDecoder& decoder) {
  if (decoder.stage == KeyStage::Answer) TakeAsKeys(decoder, false);  // no answer after all
  if (decoder.stage != KeyStage::Ground) CutSequence(decoder);
}

bool KeyDecoderAwaitsAnswer(const KeyDecoder& decoder) { return decoder.stage == KeyStage::Answer; }

void QuestionsSent(KeyDecoder& decoder, uint8_t questions) {
  TerminalAnswers& answers = decoder.answers;
  if (questions & QuestionFence) ++answers.fencesSent;
  answers.open |= questions;
  for (int bit = 0; bit < 8; ++bit)
    if (questions & (1u << bit)) answers.closesAt[bit] = answers.fencesSent;
}

uint8_t TakeAnswers(KeyDecoder& decoder) {
  const uint8_t answered = decoder.answers.answered;
  decoder.answers.answered = 0;
  return answered;
}

int KeyDecoderCodes(const KeyDecoder& decoder) { return decoder.queueCount; }

bool NextKeyCode(KeyDecoder& decoder, uint8_t& code) {
  if (decoder.queueCount == 0) return false;
  code = decoder.queue[decoder.queueHead];
  decoder.queueHead = static_cast<uint16_t>((decoder.queueHead + 1) % QueueCapacity);
  --decoder.queueCount;
  return true;
}
