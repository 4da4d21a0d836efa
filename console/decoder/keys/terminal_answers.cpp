/*
 * Compares the bytes of one sequence with the exact replies that the open questions can get.
 * MatchAnswer clears the answer, strips a 7-bit or 8-bit introducer and hands the rest to MatchCsi
 * or MatchDcs. No state is kept between calls, so each call needs the sequence from its first
 * byte.
 */
#include "keys/terminal_answers.h"

namespace {

constexpr uint8_t Escape = 0x1B;
constexpr uint8_t Csi8 = 0x9B;
constexpr uint8_t Dcs8 = 0x90;
constexpr uint8_t St8 = 0x9C;

bool IsDigit(uint8_t byte) { return byte >= '0' && byte <= '9'; }

// CSI ? params c (DA1), CSI ? digits u (keyboard flags), CSI > params c (DA2).
AnswerMatch MatchCsi(const uint8_t* body, int length, uint8_t open, Answer& answer) {
  // Nothing after the introducer yet: it stays a prefix only while a question answered in CSI form
  // is open.
  if (length == 0) return (open & (QuestionFence | QuestionKeyboardFlags | QuestionWhoItIs)) ? AnswerMatch::Prefix : AnswerMatch::No;
  const uint8_t marker = body[0];
  const bool query = marker == '?' && (open & (QuestionFence | QuestionKeyboardFlags));
  const bool who = marker == '>' && (open & QuestionWhoItIs);
  if (!query && !who) return AnswerMatch::No;
  int field = 0;
  bool semicolons = false;
  // -1 means no digit was seen, so a given 0 still counts as a number.
  int numbers[2] = {-1, -1};
  for (int i = 1; i < length; ++i) {
    const uint8_t byte = body[i];
    if (IsDigit(byte)) {
      // The remainder keeps the value within nine digits, so int cannot overflow: 123456789
      // followed by 0 becomes 23456789 * 10 + 0 = 234567890. Fields past the second are read but
      // not stored.
      if (field < 2) numbers[field] = (numbers[field] < 0 ? 0 : numbers[field] % 100000000 * 10) + (byte - '0');
      continue;
    }
    if (byte == ';') {
      semicolons = true;
      ++field;
      continue;
    }
    // A byte that is neither digit nor semicolon must be the final one, so anything after it rules
    // the sequence out.
    if (i != length - 1) return AnswerMatch::No;
    if (byte == 'c' && query && numbers[0] >= 0 && (open & QuestionFence)) {
      answer.question = QuestionFence;
    } else if (byte == 'u' && query && !semicolons && numbers[0] >= 0 && (open & QuestionKeyboardFlags)) {
      answer.question = QuestionKeyboardFlags;
    } else if (byte == 'c' && who && numbers[0] >= 0) {
      answer.question = QuestionWhoItIs;
      answer.numbers[0] = numbers[0];
      answer.numbers[1] = numbers[1];
    } else {
      return AnswerMatch::No;
    }
    return AnswerMatch::Whole;
  }
  return AnswerMatch::Prefix;
}

// DCS [01] $ r ST, or DCS [01] $ r Ps SP q ST (old xterms said 0 for a valid answer, so the
// first digit is not judged).
AnswerMatch MatchDcs(const uint8_t* body, int length, uint8_t open, Answer& answer) {
  if (!(open & QuestionCursorStyle)) return AnswerMatch::No;
  uint8_t text[8];  // the body with ESC \ as ST
  int n = 0;
  bool escape = false;  // an Esc that may begin ST
  for (int i = 0; i < length; ++i) {
    if (escape && body[i] != '\\') return AnswerMatch::No;
    if (escape || body[i] == Escape) {
      if (escape) text[n++] = St8;
      escape = !escape;
      continue;
    }
    // The longest form takes seven bytes once ST counts as one, so a text that outgrows the buffer
    // cannot match.
    if (n == static_cast<int>(sizeof text)) return AnswerMatch::No;
    text[n++] = body[i];
  }
  static const char* const Forms[] = {"#$r!", "#$r% q!"};  // # 0 or 1, % a style, ! ST
  bool prefix = false;
  for (const char* form : Forms) {
    int k = 0;
    int style = -1;
    for (; k < n && form[k] != 0; ++k) {
      const uint8_t byte = text[k];
      const bool matches = form[k] == '#'   ? byte == '0' || byte == '1'
                           : form[k] == '%' ? byte >= '0' && byte <= '6'
                           : form[k] == '!' ? byte == St8
                                            : byte == static_cast<uint8_t>(form[k]);
      if (!matches) break;
      if (form[k] == '%') style = byte - '0';
    }
    if (k < n) continue;
    if (form[k] == 0 && !escape) {
      answer.question = QuestionCursorStyle;
      answer.numbers[0] = style;
      return AnswerMatch::Whole;
    }
    // A trailing Esc can only be the start of ST, so the form must expect ST next: 1$r ESC is a
    // prefix, 1$ ESC is not.
    if (!escape || form[k] == '!') prefix = true;
  }
  return prefix ? AnswerMatch::Prefix : AnswerMatch::No;
}

}  // namespace

bool BeginsAnswer(uint8_t byte) { return byte == Escape || byte == Csi8 || byte == Dcs8; }

AnswerMatch MatchAnswer(const uint8_t* bytes, int length, uint8_t open, Answer& answer) {
  answer = Answer{};
  if (open == 0 || length == 0) return AnswerMatch::No;
  if (bytes[0] == Csi8) return MatchCsi(bytes + 1, length - 1, open, answer);
  if (bytes[0] == Dcs8) return MatchDcs(bytes + 1, length - 1, open, answer);
  if (bytes[0] != Escape) return AnswerMatch::No;
  if (length == 1) return AnswerMatch::Prefix;
  if (bytes[1] == '[') return MatchCsi(bytes + 2, length - 2, open, answer);
  if (bytes[1] == 'P') return MatchDcs(bytes + 2, length - 2, open, answer);
  return AnswerMatch::No;
}
