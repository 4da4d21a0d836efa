#pragma once
// The exact forms of the terminal's answers to the program's own questions, 7-bit (ESC [,
// ESC P, ESC \) or 8-bit (CSI 0x9B, DCS 0x90, ST 0x9C).  Pure: the key decoder gives it the
// bytes of a sequence as they come and takes as an answer only what matches one whole.
#include <cstdint>

// The questions, as bits of a set.
constexpr uint8_t QuestionKeyboardFlags = 1;  // CSI ? u, answered CSI ? flags u
constexpr uint8_t QuestionWhoItIs = 2;        // DA2, CSI > c, answered CSI > type ; version ; ... c
constexpr uint8_t QuestionCursorStyle = 4;    // DECRQSS SP q, answered DCS 1 $ r Ps SP q ST
constexpr uint8_t QuestionFence = 8;          // DA1, CSI c, answered CSI ? ... c

enum class AnswerMatch : uint8_t {
  No,      // these bytes begin no answer to an open question
  Prefix,  // they may still become one
  Whole,   // they are one
};

struct Answer {
  uint8_t question = 0;  // which one it answers (one bit)
  int numbers[2] = {-1, -1};  // DA2: type and version; DECRQSS: the style (or -1: none given)
};

// The bytes so far of a sequence that began with ESC, 0x9B or 0x90.
AnswerMatch MatchAnswer(const uint8_t* bytes, int length, uint8_t open, Answer& answer);
// Whether a byte may begin an answer.
bool BeginsAnswer(uint8_t byte);
