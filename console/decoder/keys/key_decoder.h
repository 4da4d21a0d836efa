#pragma once
// Turns the bytes a terminal sends for keys into the PC's key codes (extended keys as
// 0 then their code).  Pure: no I/O and no clock; the caller does the short Esc wait.
#include <cstdint>

#include "keys/terminal_answers.h"
#include "locale_text.h"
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
  Answer,    // bytes that may still be the terminal's answer to an open question
};

// The terminal's answers to the program's questions (terminal_answers.h): which are still
// open, and what the answers said.  A question is open until its answer comes or the DA1
// fence sent after it is answered.
struct TerminalAnswers {
  uint8_t open = 0;           // questions still open
  uint8_t closesAt[8] = {};   // per question bit: the fence whose answer closes it
  uint8_t fencesSent = 0, fencesAnswered = 0;
  uint8_t answered = 0;       // answers that came since they were last taken
  int8_t cursorStyle = -1;    // the DECSCUSR number the terminal answered (-1: none given)
  int whoType = -1, whoVersion = -1;  // DA2's first two numbers
};

struct KeyDecoder {
  InputCharset charset = InputCharset::Utf8;
  KeyStage stage = KeyStage::Ground;
  uint8_t sequence[64] = {};  // the bytes of an unfinished escape sequence, Esc first
  uint8_t sequenceLength = 0;
  bool sequenceTooLong = false;  // more bytes came than fit: the sequence is dropped whole
  Utf8Reader utf8;  // a character half read, with InputCharset::Utf8
  uint8_t queue[256] = {};    // decoded codes, oldest first (a ring)
  uint16_t queueHead = 0;
  uint16_t queueCount = 0;
  TerminalAnswers answers;
  bool replaying = false;  // bytes that proved no answer are taken again as keys
  // With InputCharset::Ascii, the code page 437 code of each byte in the locale's
  // character set (0: none); null: every byte from 128 up is dropped.  A reset keeps it.
  const uint8_t* codesOfBytes = nullptr;
  // With InputCharset::MultiByte, the locale's set, and a character half read in it.  Kept too.
  const LocaleCharset* locale = nullptr;
  LocaleReader localeReader;
};

// Room in the queue for any one byte's codes, however a cut sequence falls apart.
constexpr int KeyDecoderRoomPerByte = 72;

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
// The questions just sent (bits of terminal_answers.h); a set holding QuestionFence ends
// with the DA1 that closes it.
void QuestionsSent(KeyDecoder& decoder, uint8_t questions);
// True while bytes waiting may still be an answer to an open question: the caller then
// waits up to AnswerWaitMilliseconds for the next byte, not the short Esc wait.
bool KeyDecoderAwaitsAnswer(const KeyDecoder& decoder);
constexpr int AnswerWaitMilliseconds = 1000;
// The answers that came since the last call (bits), with what they said in decoder.answers.
uint8_t TakeAnswers(KeyDecoder& decoder);
