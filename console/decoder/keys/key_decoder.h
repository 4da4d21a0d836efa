#pragma once
// Turns the bytes a terminal sends for keys into the PC's key codes (extended keys as
// 0 then their code).  Pure: no I/O and no clock; the caller does the short Esc wait.
#include <cstdint>

#include "terminal_traits.h"
#include "utf8.h"

// Where the decoder stands in the grammar of key sequences (key_decoder.cpp).
enum class KeyStage : uint8_t {
  Ground,    // between keys (a UTF-8 character may be half read)
  Escape,    // Esc
  CsiStart,  // Esc [
  Csi,       // Esc [ and parameter bytes
  Ss3,       // Esc O and parameter bytes
  LinuxKey,  // Esc [ [
  Report,    // Esc P and the bytes of a terminal's answer (a DCS string)
  ReportEnd, // the Esc of the answer's end (Esc \\)
};

struct KeyDecoder {
  InputCharset charset = InputCharset::Utf8;
  KeyStage stage = KeyStage::Ground;
  uint8_t sequence[32] = {};  // the bytes of an unfinished escape sequence, Esc first
  uint8_t sequenceLength = 0;
  bool sequenceTooLong = false;  // more bytes came than fit: the sequence is dropped whole
  Utf8Reader utf8;  // a character half read, with InputCharset::Utf8
  uint8_t queue[256] = {};    // decoded codes, oldest first (a ring)
  uint16_t queueHead = 0;
  uint16_t queueCount = 0;
  // While the terminal's answer to the request for its cursor style is awaited, Esc P
  // begins that answer (a DCS string) instead of Alt+P; once it came, its DECSCUSR number.
  bool awaitingCursorStyle = false;
  int8_t cursorStyle = -1;
  // With InputCharset::Ascii, the code page 437 code of each byte in the locale's
  // character set (0: none); null: every byte from 128 up is dropped.  A reset keeps it.
  const uint8_t* codesOfBytes = nullptr;
};

// Room in the queue for any one byte's codes, however a cut sequence falls apart.
constexpr int KeyDecoderRoomPerByte = 40;

void ResetKeyDecoder(KeyDecoder& decoder, InputCharset charset);
// Takes one byte; call only while KeyDecoderRoom(decoder) >= KeyDecoderRoomPerByte.
void FeedKeyByte(KeyDecoder& decoder, uint8_t byte);
int KeyDecoderRoom(const KeyDecoder& decoder);
// True while bytes of an unfinished sequence (or a lone Esc) wait for more: the caller
// waits up to EscapeWaitMilliseconds for the next byte, else calls KeyDecoderTimeout.
bool KeyDecoderWaiting(const KeyDecoder& decoder);
// The wait unless set otherwise (ESCDELAY): long enough that an arrow key split by a
// slow link is not taken for Esc.
constexpr int EscapeWaitMilliseconds = 250;
// The wait ran out: the unfinished bytes mean what they mean on their own.  Needs the
// same room as FeedKeyByte.
void KeyDecoderTimeout(KeyDecoder& decoder);
// How many decoded codes wait to be taken.
int KeyDecoderCodes(const KeyDecoder& decoder);
// Takes the oldest decoded code; false when there is none.
bool NextKeyCode(KeyDecoder& decoder, uint8_t& code);
// The terminal's cursor style (a DECSCUSR number, 0 to 6), once, when its answer came.
bool TakeCursorStyleAnswer(KeyDecoder& decoder, int& style);
