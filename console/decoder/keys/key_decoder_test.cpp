#include "keys/key_decoder.h"

#include <gtest/gtest.h>

#include "cp437.h"
#include "utf8_text.h"

#include <string>
#include <type_traits>
#include <vector>

// The device keeps the decoder between reads and may copy it: it must stay plain data.
static_assert(std::is_trivially_copyable_v<KeyDecoder>);

namespace {

#define ESC "\x1b"

// What the user typed: runs of bytes; between runs, and after the last, the Esc wait
// runs out (the device calls KeyDecoderTimeout only while the decoder is waiting).
struct KeyCase {
  std::string name;
  std::vector<std::string> runs;
  std::vector<int> codes;
  InputCharset charset = InputCharset::Utf8;
  // The input is one escape sequence: the decoder waits after every byte but its last.
  bool oneSequence = false;
};

// Failures name the case rather than dump its bytes.
void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

std::string Bytes(std::initializer_list<int> bytes) {
  std::string text;
  for (const int b : bytes) text.push_back(static_cast<char>(b));
  return text;
}

// 0 then an extended code, prefixed to the codes that follow.
std::vector<int> X(int code, std::vector<int> then = {}) {
  std::vector<int> codes = {0, code};
  codes.insert(codes.end(), then.begin(), then.end());
  return codes;
}

// A complete sequence that means one extended key.
KeyCase Seq(const char* name, std::string bytes, int code) {
  return {name, {std::move(bytes)}, X(code), InputCharset::Utf8, true};
}

std::vector<KeyCase> Cases() {
  std::vector<KeyCase> cases = {
      // Plain ASCII, and the bytes the PC gives another code.
      {"Printable", {"aZ~ 0"}, {'a', 'Z', '~', ' ', '0'}},
      {"CtrlLetters", {Bytes({1, 3, 17, 19, 26})}, {1, 3, 17, 19, 26}},
      {"TabAndCtrlJ", {"\t\n"}, {9, 10}},
      {"Enter", {"\r"}, {13}},
      {"BackspaceAsDel", {"\x7f"}, {8}},
      {"BackspaceAsBs", {"\b"}, {8}},
      {"BreakKeyByte", {Bytes({28})}, {3}},
      {"CtrlAtIsZeroThenThree", {Bytes({0, 'a'})}, {0, 3, 'a'}},
      {"OtherControls", {Bytes({29, 30, 31, 7})}, {29, 30, 31, 7}},

      // Esc alone and Esc with another byte.
      {"LoneEsc", {ESC}, {27}},
      {"EscThenLetterAfterWait", {ESC, "a"}, {27, 'a'}},
      {"EscEsc", {ESC ESC}, {27, 27}},
      {"EscEscArrow", {ESC ESC "[A"}, {27, 0, 72}},
      Seq("AltM", ESC "m", 50),
      Seq("AltOne", ESC "1", 120),
      Seq("AltNine", ESC "9", 128),
      Seq("AltZero", ESC "0", 129),
      Seq("AltMinus", ESC "-", 130),
      Seq("AltEquals", ESC "=", 131),
      {"AltThenTyping", {ESC "xy"}, X(45, {'y'})},
      {"EscComma", {ESC ","}, {27, ','}},
      {"EscEnter", {ESC "\r"}, {27, 13}},
      {"EscDel", {ESC "\x7f"}, {27, 8}},
      {"EscCtrlAt", {Bytes({27, 0})}, {27, 0, 3}},
      {"EscUtf8", {ESC "\xc3\xa9"}, {27, 130}},

      // Sequences cut by the wait mean their bytes alone.
      {"CutCsi", {ESC "["}, {27, '['}},
      {"CutSs3IsAltO", {ESC "O"}, X(24)},
      {"CutSs3WithDigit", {ESC "O5"}, X(24, {'5'})},
      {"CutCsiParameters", {ESC "[1;"}, {27, '[', '1', ';'}},
      {"CutLinuxCsi", {ESC "[["}, {27, '[', '['}},
      {"CutThenFinalLetter", {ESC "[", "A"}, {27, '[', 'A'}},
      {"CutThenArrow", {ESC "[1", ESC "[B"}, {27, '[', '1', 0, 80}},

      // Cursor and editing keys in all their forms.
      Seq("CsiUp", ESC "[A", 72), Seq("CsiDown", ESC "[B", 80),
      Seq("CsiRight", ESC "[C", 77), Seq("CsiLeft", ESC "[D", 75),
      Seq("Ss3Up", ESC "OA", 72), Seq("Ss3Down", ESC "OB", 80),
      Seq("Ss3Right", ESC "OC", 77), Seq("Ss3Left", ESC "OD", 75),
      Seq("CsiHome", ESC "[H", 71), Seq("Ss3Home", ESC "OH", 71),
      Seq("Home1", ESC "[1~", 71), Seq("Home7", ESC "[7~", 71),
      Seq("CsiEnd", ESC "[F", 79), Seq("Ss3End", ESC "OF", 79),
      Seq("End4", ESC "[4~", 79), Seq("End8", ESC "[8~", 79),
      Seq("Insert", ESC "[2~", 82), Seq("Delete", ESC "[3~", 83),
      Seq("PageUp", ESC "[5~", 73), Seq("PageDown", ESC "[6~", 81),
      Seq("BbsEnd", ESC "[K", 79), Seq("BbsPageUp", ESC "[V", 73),
      Seq("BbsPageDown", ESC "[U", 81), Seq("BbsInsert", ESC "[@", 82),
      Seq("ShiftTab", ESC "[Z", 15),

      // Function keys.
      Seq("F1Ss3", ESC "OP", 59), Seq("F2Ss3", ESC "OQ", 60),
      Seq("F3Ss3", ESC "OR", 61), Seq("F4Ss3", ESC "OS", 62),
      Seq("F1Vt", ESC "[11~", 59), Seq("F2Vt", ESC "[12~", 60),
      Seq("F3Vt", ESC "[13~", 61), Seq("F4Vt", ESC "[14~", 62),
      Seq("F1Linux", ESC "[[A", 59), Seq("F2Linux", ESC "[[B", 60),
      Seq("F3Linux", ESC "[[C", 61), Seq("F4Linux", ESC "[[D", 62),
      Seq("F5Linux", ESC "[[E", 63), Seq("F5", ESC "[15~", 63),
      Seq("F6", ESC "[17~", 64), Seq("F7", ESC "[18~", 65), Seq("F8", ESC "[19~", 66),
      Seq("F9", ESC "[20~", 67), Seq("F10", ESC "[21~", 68),
      Seq("F11", ESC "[23~", 133), Seq("F12", ESC "[24~", 134),

      // xterm's modifiers: m = 1 + Shift 1 + Alt 2 + Ctrl 4.
      Seq("ShiftF1", ESC "[1;2P", 84), Seq("AltF1", ESC "[1;3P", 104),
      Seq("CtrlF1", ESC "[1;5P", 94), Seq("ShiftF4", ESC "[1;2S", 87),
      Seq("ShiftF5", ESC "[15;2~", 88), Seq("CtrlF10", ESC "[21;5~", 103),
      Seq("AltF10", ESC "[21;3~", 113), Seq("ShiftF11", ESC "[23;2~", 135),
      Seq("ShiftF12", ESC "[24;2~", 136), Seq("CtrlF11", ESC "[23;5~", 137),
      Seq("CtrlF12", ESC "[24;5~", 138), Seq("AltF11", ESC "[23;3~", 139),
      Seq("AltF12", ESC "[24;3~", 140),
      Seq("CtrlLeft", ESC "[1;5D", 115), Seq("CtrlRight", ESC "[1;5C", 116),
      Seq("CtrlEnd", ESC "[1;5F", 117), Seq("CtrlEndVt", ESC "[4;5~", 117),
      Seq("CtrlPageDown", ESC "[6;5~", 118), Seq("CtrlHome", ESC "[1;5H", 119),
      Seq("CtrlHomeVt", ESC "[1;5~", 119), Seq("CtrlPageUp", ESC "[5;5~", 132),
      Seq("CtrlUp", ESC "[1;5A", 141), Seq("CtrlDown", ESC "[1;5B", 145),
      Seq("CtrlUpSs3Modified", ESC "O1;5A", 141),
      // Combinations: the strongest modifier the PC has a code for, else the key alone.
      Seq("ShiftCtrlUp", ESC "[1;6A", 141), Seq("AltCtrlF1", ESC "[1;7P", 94),
      Seq("ShiftAltF1", ESC "[1;4P", 104), Seq("AllThreeUp", ESC "[1;8A", 141),
      Seq("ShiftUpIsUp", ESC "[1;2A", 72), Seq("AltUpIsUp", ESC "[1;3A", 72),
      Seq("CtrlInsertIsInsert", ESC "[2;5~", 82), Seq("MetaF1IsAlt", ESC "[1;9P", 104),
      Seq("ModifierOneIsNone", ESC "[1;1B", 80), Seq("EmptyFirstParameter", ESC "[;5A", 141),
      Seq("ShiftTabWithCtrl", ESC "[1;5Z", 15),
      // Older xterm and Konsole: the modifier as the only parameter.
      Seq("OldShiftF1", ESC "O2P", 84), Seq("OldCtrlUp", ESC "[5A", 141),
      Seq("OldCtrlUpSs3", ESC "O5A", 141),

      // rxvt.
      Seq("RxvtShiftUp", ESC "[a", 72), Seq("RxvtShiftDown", ESC "[b", 80),
      Seq("RxvtShiftRight", ESC "[c", 77), Seq("RxvtShiftLeft", ESC "[d", 75),
      Seq("RxvtCtrlUp", ESC "Oa", 141), Seq("RxvtCtrlDown", ESC "Ob", 145),
      Seq("RxvtCtrlRight", ESC "Oc", 116), Seq("RxvtCtrlLeft", ESC "Od", 115),
      Seq("RxvtCtrlHome", ESC "[7^", 119), Seq("RxvtCtrlEnd", ESC "[8^", 117),
      Seq("RxvtCtrlPageUp", ESC "[5^", 132), Seq("RxvtCtrlPageDown", ESC "[6^", 118),
      Seq("RxvtCtrlF1", ESC "[11^", 94), Seq("RxvtCtrlF12", ESC "[24^", 138),
      Seq("RxvtShiftF1", ESC "[11$", 84), Seq("RxvtShiftF11", ESC "[23$", 135),
      Seq("RxvtShiftF3", ESC "[25~", 86), Seq("RxvtShiftF10", ESC "[34~", 93),
      Seq("RxvtCtrlShiftF3", ESC "[25^", 96), Seq("RxvtCtrlShiftF1", ESC "[11@", 94),
      Seq("RxvtShiftInsert", ESC "[2$", 82), Seq("RxvtCtrlDelete", ESC "[3^", 83),

      // The keypad in application mode types plain characters.
      {"KeypadEnter", {ESC "OM"}, {13}, InputCharset::Utf8, true},
      {"KeypadDigits", {ESC "Op" ESC "Oy"}, {'0', '9'}},
      {"KeypadPlus", {ESC "Ok"}, {'+'}, InputCharset::Utf8, true},

      // Complete sequences that mean no key vanish whole and eat nothing after them.
      {"UnknownLetter", {ESC "[xa"}, {'a'}},
      {"UnknownNumber", {ESC "[99~b"}, {'b'}},
      {"NoNumberTilde", {ESC "[~c"}, {'c'}},
      {"BracketedPaste", {ESC "[200~d" ESC "[201~"}, {'d'}},
      {"DeviceAttributes", {ESC "[?1;2ce"}, {'e'}},
      {"ThreeParameters", {ESC "[1;2;3Af"}, {'f'}},
      {"ModifyOtherKeys", {ESC "[27;5;9~g"}, {'g'}},
      {"Intermediate", {ESC "[2 qh"}, {'h'}},
      {"KeypadBegin", {ESC "[1;5Ei"}, {'i'}},
      {"UnknownSs3", {ESC "Ozj"}, {'j'}},
      {"UnknownLinuxCsi", {ESC "[[Fk"}, {'k'}},
      {"FocusIn", {ESC "[Il"}, {'l'}},
      {"FirstParameterNotOne", {ESC "[2;5Am"}, {'m'}},
      {"ModifierZero", {ESC "[1;0An"}, {'n'}},
      {"ModifierTooLarge", {ESC "[1;17Ao"}, {'o'}},
      {"KeyNumberOverflow", {ESC "[4294967298~p"}, {'p'}},
      {"ModifierOverflow", {ESC "[1;4294967302Aq"}, {'q'}},
      {"UnknownThenArrow", {ESC "[x" ESC "[A"}, X(72)},

      // A byte that cannot go on ends the sequence: its bytes alone, then that byte.
      {"CsiBrokenByEnter", {ESC "[1\r"}, {27, '[', '1', 13}},
      {"CsiBrokenByEsc", {ESC "[" ESC "[A"}, {27, '[', 0, 72}},
      {"Ss3BrokenByEsc", {ESC "O" ESC}, X(24, {27})},
      {"Ss3BrokenBySpace", {ESC "O "}, X(24, {' '})},
      {"CsiBrokenByUtf8", {ESC "[\xc3\xa9"}, {27, '[', 130}},
      {"LinuxCsiBrokenByEnter", {ESC "[[\r"}, {27, '[', '[', 13}},
      {"CsiBrokenByCtrlAt", {Bytes({27, '[', '1', ';', '5', 0})}, {27, '[', '1', ';', '5', 0, 3}},

      // Longer than the decoder holds: dropped whole, however it ends.
      {"LongestThatFits", {ESC "[" + std::string(29, '0') + "1A"}, X(72)},
      {"TooLongFinal", {ESC "[" + std::string(62, '0') + "1Ab"}, {'b'}},
      {"TooLongCut", {ESC "[" + std::string(100, '1')}, {}},
      {"TooLongBroken", {ESC "[" + std::string(100, ';') + "\rc"}, {13, 'c'}},
      {"CutLongestThatFits", {ESC "[" + std::string(30, '1')},
       [] {
         std::vector<int> codes = {27, '['};
         codes.insert(codes.end(), 30, '1');
         return codes;
       }()},

      // UTF-8.
      {"Utf8CCedilla", {"\xc3\x87"}, {128}},
      {"Utf8EAcute", {"a\xc3\xa9" "b"}, {'a', 130, 'b'}},
      {"Utf8YDiaeresis", {"\xc3\xbf"}, {152}},
      {"Utf8LightShade", {"\xe2\x96\x91"}, {176}},
      {"Utf8BlackSquare", {"\xe2\x96\xa0"}, {254}},
      {"Utf8NoBreakSpace", {"\xc2\xa0"}, {}},
      {"Utf8SmileGlyph", {"\xe2\x98\xba"}, {}},
      {"Utf8HouseGlyph", {"\xe2\x8c\x82"}, {}},
      {"Utf8Euro", {"\xe2\x82\xac"}, {}},
      {"Utf8Emoji", {"\xf0\x9f\x98\x80" "x"}, {'x'}},
      {"Utf8OverlongCCedilla", {"\xe0\x83\x87"}, {}},
      {"Utf8OverlongA", {"\xc1\x81"}, {}},
      {"Utf8Surrogate", {"\xed\xa0\x80" "x"}, {'x'}},
      {"Utf8BeyondUnicode", {"\xf4\x90\x80\x80" "x"}, {'x'}},
      {"Utf8OverlongCutByLead", {"\xe0\x80\xc3\xa9"}, {130}},
      {"Utf8StrayContinuation", {"\xa9" "x"}, {'x'}},
      {"Utf8CutByAscii", {"\xc3" "a"}, {'a'}},
      {"Utf8CutByEsc", {"\xc3" ESC "[A"}, X(72)},
      {"Utf8CutByLead", {"\xe2\x96\xc3\xa9"}, {130}},
      {"Utf8NeverLead", {"\xf5\x80\xff" "y"}, {'y'}},
      {"Utf8ControlPictureDropped", {"\xe2\x99\xa5"}, {}},

      // The other two charsets.
      {"Cp437High", {"\x80\xe9\xfe"}, {128, 233, 254}, InputCharset::Cp437},
      {"Cp437ByteFF", {"\xff" "a"}, {'a'}, InputCharset::Cp437},
      {"Cp437Utf8BytesAsTwo", {"\xc3\xa9"}, {195, 169}, InputCharset::Cp437},
      {"Cp437ArrowStillWorks", {ESC "[A\x81"}, X(72, {129}), InputCharset::Cp437},
      {"AsciiDropsHigh", {"a\x80\xc3\xa9\xff" "b"}, {'a', 'b'}, InputCharset::Ascii},
      {"AsciiAltLetter", {ESC "q"}, X(16), InputCharset::Ascii},
  };

  // Alt with every letter, in either case, by the rows of the PC keyboard.
  const struct {
    const char* letters;
    int firstScanCode;
  } rows[] = {{"qwertyuiop", 16}, {"asdfghjkl", 30}, {"zxcvbnm", 44}};
  for (const auto& row : rows) {
    for (int i = 0; row.letters[i] != 0; ++i) {
      for (const bool upper : {false, true}) {
        const char letter = static_cast<char>(upper ? row.letters[i] - 32 : row.letters[i]);
        cases.push_back({std::string("Alt") + (upper ? "Upper" : "Lower") + letter,
                         {std::string(ESC) + letter}, X(row.firstScanCode + i), InputCharset::Utf8,
                         letter != 'O'});  // Esc O waits for the rest of an SS3 sequence
      }
    }
  }
  return cases;
}

// One step the device takes: a byte read, or (-1) the Esc wait running out.
constexpr int WaitRunsOut = -1;

std::vector<int> Steps(const KeyCase& c) {
  std::vector<int> steps;
  for (const std::string& run : c.runs) {
    for (const char b : run) steps.push_back(static_cast<uint8_t>(b));
    steps.push_back(WaitRunsOut);
  }
  return steps;
}

void Take(KeyDecoder& decoder, int step) {
  if (step == WaitRunsOut) {
    if (KeyDecoderWaiting(decoder)) KeyDecoderTimeout(decoder);
    return;
  }
  ASSERT_GE(KeyDecoderRoom(decoder), KeyDecoderRoomPerByte);
  FeedKeyByte(decoder, static_cast<uint8_t>(step));
}

void Drain(KeyDecoder& decoder, std::vector<int>& codes) {
  uint8_t code = 0;
  while (NextKeyCode(decoder, code)) codes.push_back(code);
}

class KeyDecoderCase : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyDecoderCase, FedWhole) {
  const KeyCase& c = GetParam();
  KeyDecoder decoder;
  ResetKeyDecoder(decoder, c.charset);
  for (const int step : Steps(c)) Take(decoder, step);
  std::vector<int> codes;
  Drain(decoder, codes);
  EXPECT_EQ(codes, c.codes);
  EXPECT_FALSE(KeyDecoderWaiting(decoder));
}

// Codes taken after every byte, as the device does between reads.
TEST_P(KeyDecoderCase, FedByteByByte) {
  const KeyCase& c = GetParam();
  KeyDecoder decoder;
  ResetKeyDecoder(decoder, c.charset);
  std::vector<int> codes;
  for (const int step : Steps(c)) {
    Take(decoder, step);
    Drain(decoder, codes);
  }
  EXPECT_EQ(codes, c.codes);
}

// Split in two reads at every byte; the decoder is kept by copy between them.
TEST_P(KeyDecoderCase, SplitAtEveryByte) {
  const KeyCase& c = GetParam();
  const std::vector<int> steps = Steps(c);
  for (size_t split = 1; split < steps.size(); ++split) {
    KeyDecoder first;
    ResetKeyDecoder(first, c.charset);
    std::vector<int> codes;
    for (size_t i = 0; i < split; ++i) Take(first, steps[i]);
    Drain(first, codes);
    KeyDecoder kept = first;
    for (size_t i = split; i < steps.size(); ++i) Take(kept, steps[i]);
    Drain(kept, codes);
    EXPECT_EQ(codes, c.codes) << "split after " << split << " steps";
  }
}

class KeyDecoderSequence : public testing::TestWithParam<KeyCase> {};

// Inside one sequence the decoder waits and gives nothing until the last byte.
TEST_P(KeyDecoderSequence, WaitsUntilItsLastByte) {
  const KeyCase& c = GetParam();
  const std::string& bytes = c.runs.front();
  KeyDecoder decoder;
  ResetKeyDecoder(decoder, c.charset);
  for (size_t i = 0; i + 1 < bytes.size(); ++i) {
    FeedKeyByte(decoder, static_cast<uint8_t>(bytes[i]));
    EXPECT_TRUE(KeyDecoderWaiting(decoder)) << "after byte " << i;
    EXPECT_EQ(KeyDecoderRoom(decoder), static_cast<int>(sizeof(decoder.queue))) << "after byte " << i;
  }
  FeedKeyByte(decoder, static_cast<uint8_t>(bytes.back()));
  EXPECT_FALSE(KeyDecoderWaiting(decoder));
}

std::string CaseName(const testing::TestParamInfo<KeyCase>& param) { return param.param.name; }

std::vector<KeyCase> SequenceCases() {
  std::vector<KeyCase> sequences;
  for (const KeyCase& c : Cases())
    if (c.oneSequence) sequences.push_back(c);
  return sequences;
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyDecoderCase, testing::ValuesIn(Cases()), CaseName);
INSTANTIATE_TEST_SUITE_P(Keys, KeyDecoderSequence, testing::ValuesIn(SequenceCases()), CaseName);

TEST(KeyDecoder, ResetForgetsUnfinishedInput) {
  KeyDecoder decoder;
  ResetKeyDecoder(decoder, InputCharset::Utf8);
  for (const char b : std::string(ESC "[1;\xc3")) FeedKeyByte(decoder, static_cast<uint8_t>(b));
  ResetKeyDecoder(decoder, InputCharset::Utf8);
  EXPECT_FALSE(KeyDecoderWaiting(decoder));
  FeedKeyByte(decoder, 0xC3);
  ResetKeyDecoder(decoder, InputCharset::Utf8);
  FeedKeyByte(decoder, 0xA9);  // a continuation with nothing to continue
  FeedKeyByte(decoder, 'A');
  std::vector<int> codes;
  Drain(decoder, codes);
  EXPECT_EQ(codes, std::vector<int>({'A'}));
}

// Keys typed ahead faster than they are taken: the ring wraps and keeps their order,
// and an extended key is never split by a full queue.
TEST(KeyDecoder, QueueKeepsOrderAcrossTheRing) {
  KeyDecoder decoder;
  ResetKeyDecoder(decoder, InputCharset::Utf8);
  std::vector<int> codes;
  std::vector<int> expected;
  int typed = 0;
  for (int round = 0; round < 40; ++round) {
    // A letter, then Ctrl+@ (0 then 3), as long as the decoder has room.
    while (KeyDecoderRoom(decoder) >= KeyDecoderRoomPerByte) {
      if (typed % 2 == 0) {
        const uint8_t letter = static_cast<uint8_t>('a' + (typed / 2) % 26);
        FeedKeyByte(decoder, letter);
        expected.push_back(letter);
      } else {
        FeedKeyByte(decoder, 0);
        expected.insert(expected.end(), {0, 3});
      }
      ++typed;
    }
    uint8_t code = 0;
    for (int i = 0; i < 101 && NextKeyCode(decoder, code); ++i) codes.push_back(code);
  }
  Drain(decoder, codes);
  EXPECT_EQ(codes, expected);
}

std::vector<int> Decode(const std::string& bytes, InputCharset charset) {
  KeyDecoder decoder;
  ResetKeyDecoder(decoder, charset);
  std::vector<int> codes;
  for (const char b : bytes) {
    FeedKeyByte(decoder, static_cast<uint8_t>(b));
    Drain(decoder, codes);
  }
  return codes;
}

// Every character of code page 437 from 128 to 254, typed on a UTF-8 terminal and on
// one that speaks code page 437; the glyphs of 1 to 31, 127 and 255 are never keys.
TEST(KeyDecoder, EveryCodePage437Character) {
  for (int code = 1; code < 256; ++code) {
    if (code >= 32 && code < 127) continue;
    const bool key = code >= 128 && code <= 254;
    const std::vector<int> expected = key ? std::vector<int>{code} : std::vector<int>{};
    EXPECT_EQ(Decode(EncodeUtf8(Cp437ToUnicode[code]), InputCharset::Utf8), expected) << "code " << code;
    if (code >= 128) {
      EXPECT_EQ(Decode(std::string(1, static_cast<char>(code)), InputCharset::Cp437), expected)
          << "code " << code;
    }
  }
}

}  // namespace

namespace {

// The terminal's answers among typed keys, with the questions still open: an answer in its
// exact form, 7-bit or 8-bit, is taken whole however it is split and gives no key; anything
// else is the keys it is, none lost.  Each case is fed whole, and split at every byte with a
// gap longer than the Esc wait (shorter than the answer's), as a slow link splits it.
struct AnswerCase {
  const char* name;
  uint8_t open;  // the questions open at the start
  std::string bytes;
  std::vector<int> codes;
  uint8_t answered;  // the answers taken
  int style;         // the cursor style taken (-1: none)
  uint8_t openAfter;
  InputCharset charset = InputCharset::Utf8;
  // Keys around the answer split too: false where a gap longer than the Esc wait changes
  // what the keys are (an arrow key split is Esc and its bytes, as without any question).
  bool split = true;
};

void PrintTo(const AnswerCase& c, std::ostream* out) { *out << c.name; }

constexpr uint8_t FirstQuestions = QuestionKeyboardFlags | QuestionWhoItIs | QuestionFence;
constexpr uint8_t StyleQuestion = QuestionCursorStyle | QuestionFence;

struct Decoded {
  std::vector<int> codes;
  uint8_t answered = 0;
  int style = -1;
  uint8_t open = 0;
};

// Fed in pieces; between them, a gap longer than the Esc wait: it runs out unless the bytes
// waiting may be an answer.  After the last, every wait runs out.
Decoded DecodeAnswers(const AnswerCase& c, size_t piece) {
  KeyDecoder decoder;
  ResetKeyDecoder(decoder, c.charset);
  if (c.open != 0) QuestionsSent(decoder, c.open);
  Decoded out;
  for (size_t at = 0; at < c.bytes.size(); at += piece) {
    for (size_t i = at; i < at + piece && i < c.bytes.size(); ++i) FeedKeyByte(decoder, static_cast<uint8_t>(c.bytes[i]));
    if (KeyDecoderWaiting(decoder) && !KeyDecoderAwaitsAnswer(decoder)) KeyDecoderTimeout(decoder);
    out.answered |= TakeAnswers(decoder);
  }
  while (KeyDecoderWaiting(decoder)) KeyDecoderTimeout(decoder);
  out.answered |= TakeAnswers(decoder);
  Drain(decoder, out.codes);
  out.style = decoder.answers.cursorStyle;
  out.open = decoder.answers.open;
  return out;
}

class TerminalAnswer : public testing::TestWithParam<AnswerCase> {};

TEST_P(TerminalAnswer, IsTakenApartFromTheKeys) {
  const AnswerCase& c = GetParam();
  for (const size_t piece : {c.bytes.size(), c.split ? size_t{1} : c.bytes.size()}) {
    const Decoded d = DecodeAnswers(c, piece);
    EXPECT_EQ(d.codes, c.codes) << "in pieces of " << piece;
    EXPECT_EQ(d.answered, c.answered) << "in pieces of " << piece;
    EXPECT_EQ(d.style, c.style) << "in pieces of " << piece;
    EXPECT_EQ(d.open, c.openAfter) << "in pieces of " << piece;
  }
}

#define DCS8 "\x90"
#define ST8 "\x9c"
#define CSI8 "\x9b"
const std::vector<int> AltP = {0, 25};
const AnswerCase AnswerCases[] = {
    {"CursorStyle", StyleQuestion, ESC "P1$r4 q" ESC "\\", {}, QuestionCursorStyle, 4, QuestionFence},
    {"CursorStyleAmongKeys", StyleQuestion, "a" ESC "P1$r2 q" ESC "\\b", {'a', 'b'}, QuestionCursorStyle, 2, QuestionFence},
    {"CursorStyleOldXtermFlag", StyleQuestion, ESC "P0$r6 q" ESC "\\", {}, QuestionCursorStyle, 6, QuestionFence},
    {"CursorStyleRefused", StyleQuestion, ESC "P0$r" ESC "\\x", {'x'}, QuestionCursorStyle, -1, QuestionFence},
    {"CursorStyle8Bit", StyleQuestion, DCS8 "1$r2 q" ST8 "a", {'a'}, QuestionCursorStyle, 2, QuestionFence},
    {"CursorStyle8BitInCp437", StyleQuestion, DCS8 "1$r2 q" ST8, {}, QuestionCursorStyle, 2, QuestionFence,
     InputCharset::Cp437},
    {"CursorStyleThenFence", StyleQuestion, ESC "P1$r2 q" ESC "\\" ESC "[?62;22c", {}, StyleQuestion, 2, 0},
    {"AltPThenKeys", StyleQuestion, ESC "Pabc" ESC "[A", {0, 25, 'a', 'b', 'c', 0, 72}, 0, -1, StyleQuestion},
    {"AltPAlone", StyleQuestion, ESC "P", AltP, 0, -1, StyleQuestion},
    {"OtherSetting", StyleQuestion, ESC "P1$r0m" ESC "\\", {0, 25, '1', '$', 'r', '0', 'm', 27, '\\'}, 0, -1,
     StyleQuestion},
    {"CutByEnter", StyleQuestion, ESC "P1$r\r", {0, 25, '1', '$', 'r', 13}, 0, -1, StyleQuestion},
    {"CutByEsc", StyleQuestion, ESC "P1$r" ESC "x", {0, 25, '1', '$', 'r', 0, 45}, 0, -1, StyleQuestion},
    {"StyleOutOfRange", StyleQuestion, ESC "P1$r9 q" ESC "\\", {0, 25, '1', '$', 'r', '9', ' ', 'q', 27, '\\'}, 0, -1,
     StyleQuestion},
    {"NoQuestionOpen", 0, ESC "P1$r4 q" ESC "\\", {0, 25, '1', '$', 'r', '4', ' ', 'q', 27, '\\'}, 0, -1, 0,
     InputCharset::Utf8, false},
    {"AfterTheFence", StyleQuestion, ESC "[?1;2c" ESC "P1$r4 q" ESC "\\",
     {0, 25, '1', '$', 'r', '4', ' ', 'q', 27, '\\'}, QuestionFence, -1, 0, InputCharset::Utf8, false},
    {"WhoItIs", FirstQuestions, ESC "[>41;390;0c", {}, QuestionWhoItIs, -1, QuestionKeyboardFlags | QuestionFence},
    {"WhoItIs8Bit", FirstQuestions, CSI8 ">1;4000;29c", {}, QuestionWhoItIs, -1, QuestionKeyboardFlags | QuestionFence},
    {"KeyboardFlags", FirstQuestions, ESC "[?0u", {}, QuestionKeyboardFlags, -1, QuestionWhoItIs | QuestionFence},
    {"AllThenTyping", FirstQuestions, ESC "[?1u" ESC "[>1;4000;29c" ESC "[?62;22cxy",
     {'x', 'y'}, FirstQuestions, -1, 0},
    {"FenceClosesTheUnanswered", FirstQuestions, ESC "[?62;22c", {}, QuestionFence, -1, 0},
    {"EscAloneWhileDue", FirstQuestions, ESC, {27}, 0, -1, FirstQuestions},
    {"CtrlUpWhileDue", FirstQuestions, ESC "[1;5A", {0, 141}, 0, -1, FirstQuestions, InputCharset::Utf8, false},
    {"MalformedWhoDroppedWhole", FirstQuestions, ESC "[>1;xa", {'a'}, 0, -1, FirstQuestions},
    {"FlagsWithTwoNumbers", FirstQuestions, ESC "[?1;2u", {}, 0, -1, FirstQuestions},
};
INSTANTIATE_TEST_SUITE_P(Keys, TerminalAnswer, testing::ValuesIn(AnswerCases),
                         [](const testing::TestParamInfo<AnswerCase>& c) { return std::string(c.param.name); });

// The keyboard protocol's key forms (CSI code ; modifiers u) give the PC's codes.
struct ProtocolKeyCase {
  const char* name;
  std::string bytes;
  std::vector<int> codes;
};
void PrintTo(const ProtocolKeyCase& c, std::ostream* out) { *out << c.name; }
class ProtocolKey : public testing::TestWithParam<ProtocolKeyCase> {};

TEST_P(ProtocolKey, IsThePcCode) {
  const ProtocolKeyCase& c = GetParam();
  KeyDecoder decoder;
  ResetKeyDecoder(decoder, InputCharset::Utf8);
  for (const char b : c.bytes) FeedKeyByte(decoder, static_cast<uint8_t>(b));
  EXPECT_FALSE(KeyDecoderWaiting(decoder)) << "Esc at once: no wait";
  std::vector<int> codes;
  Drain(decoder, codes);
  EXPECT_EQ(codes, c.codes);
}

const ProtocolKeyCase ProtocolKeyCases[] = {
    {"Esc", ESC "[27u", {27}},
    {"ShiftEsc", ESC "[27;2u", {27}},
    {"CtrlA", ESC "[97;5u", {1}},
    {"CtrlShiftZ", ESC "[122;6u", {26}},
    {"CtrlBackslashIsTheBreakKey", ESC "[92;5u", {3}},
    {"CtrlSpace", ESC "[32;5u", {0, 3}},
    {"AltP", ESC "[112;3u", {0, 25}},
    {"AltShiftQ", ESC "[113;4u", {0, 16}},
    {"Alt1", ESC "[49;3u", {0, 120}},
    {"AltEquals", ESC "[61;3u", {0, 131}},
    {"Enter", ESC "[13u", {13}},
    {"ShiftTab", ESC "[9;2u", {0, 15}},
    {"Backspace", ESC "[127;5u", {8}},
    {"KeypadKeyDropped", ESC "[57399uz", {'z'}},
    {"F5AsBefore", ESC "[15~", {0, 63}},
    {"CtrlF1AsBefore", ESC "[1;5P", {0, 94}},
};
INSTANTIATE_TEST_SUITE_P(Keys, ProtocolKey, testing::ValuesIn(ProtocolKeyCases),
                         [](const testing::TestParamInfo<ProtocolKeyCase>& c) { return std::string(c.param.name); });

}  // namespace
