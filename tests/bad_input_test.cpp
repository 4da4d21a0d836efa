// Bad input at the keyboard of the real programs in a pseudo-terminal: random bytes,
// escape sequences whole, unknown and cut short, broken UTF-8 and floods of one key,
// for a few seconds at the form, inside the field editor, and at both questions.  The
// programs keep reading, never end by themselves, and afterwards a known answer ends
// them as it always does; the files change only when that answer is y.
//
// The bytes at each place are chosen so that they cannot leave it: a copy of the key
// decoder sees exactly what the program's decoder sees, and a burst whose codes would
// leave (Esc in the form, Enter in the editor, Y or N at a question) is not sent.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "config_texts.h"
#include "keys/key_decoder.h"
#include "process_stat.h"
#include "pty_session.h"
#include "scratch_directory.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Four lines: a save keeps only three, so a save shows on disk even without edits.
const char* const SaveQuestionText = "Do you wish to Save & Exit? (Y/N) ->";
const char* const UpgradeQuestionText = "Continue? (Y/N)";

constexpr milliseconds FloodTime{2000};
constexpr int RunsPerPlace = 2;
constexpr int BacklogBytes = 1024;
constexpr int CutsPerRun = 2;  // each costs the decoder's whole wait
constexpr int FieldLength = 39;  // the most a typed value holds

enum class Place { Form, Editor, SaveQuestion, UpgradeQuestion };

// How the terminal takes bytes from 128 up, and the environment that makes it so.
enum class Terminal { Utf8, CodePage437, SevenBit };

struct BadInputCase {
  const char* name;
  Place place;
  char answer;  // the known key that ends the run: 'n' or 'y'
  Terminal terminal = Terminal::Utf8;
};

InputCharset CharsetOf(Terminal terminal) {
  switch (terminal) {
    case Terminal::Utf8: return InputCharset::Utf8;
    case Terminal::CodePage437: return InputCharset::Cp437;
    case Terminal::SevenBit: return InputCharset::Ascii;
  }
  return InputCharset::Utf8;
}

void PrintTo(const BadInputCase& c, std::ostream* out) { *out << c.name; }

// Codes that would leave the place the flood is aimed at.
bool Leaves(Place place, uint8_t code) {
  switch (place) {
    case Place::Form: return code == 27;    // Esc, also as an extended code
    case Place::Editor: return code == 13;  // Enter, also as an extended code
    case Place::SaveQuestion:
    case Place::UpgradeQuestion: return code == 'y' || code == 'Y' || code == 'n' || code == 'N';
  }
  return true;
}

// Bytes never sent at all, not even inside a sequence: the answers themselves (so that no
// split of a burst can make one), and at the upgrade's question the break key, which
// ends it with 255 by design.
bool Withheld(Place place, uint8_t byte) {
  if (place == Place::UpgradeQuestion && byte == 28) return true;
  return (place == Place::SaveQuestion || place == Place::UpgradeQuestion) &&
         (byte == 'y' || byte == 'Y' || byte == 'n' || byte == 'N');
}

// Key sequences terminals send, for bursts of whole keys.
const char* const KnownKeys[] = {
    "\x1b[A",  "\x1b[B",  "\x1b[C",   "\x1b[D",   "\x1bOA",    "\x1bOB",    "\x1b[H",      "\x1b[F",
    "\x1b[1~", "\x1b[4~", "\x1b[5~",  "\x1b[6~",  "\x1b[2~",   "\x1b[3~",   "\x1bOP",      "\x1b[15~",
    "\x1b[24~", "\x1b[Z", "\x1b[[A",  "\033a",    "\x1b[1;5A", "\x1b[5;3~", "\x1b[7$",     "\x1bOa",
    "\x1b[M",  "\x1b[99~", "\x1b[?1h", "\x0c",    "\x03",      "\x09",      "\x1b[<0;1;1M", "\x1a",
};

struct Generator {
  std::mt19937 random;

  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }

  void RandomByte(std::string& bytes) { bytes.push_back(static_cast<char>(Below(256))); }

  // The start of an escape sequence: what a slow link or a cut connection leaves.
  void SequenceStart(std::string& bytes) {
    static const char* const Starts[] = {"\x1b", "\x1b[", "\x1bO", "\x1b[1;", "\x1b[15", "\x1b[[", "\x1b[?25"};
    bytes += Starts[Below(static_cast<int>(std::size(Starts)))];
  }

  void Piece(std::string& bytes, bool editing) {
    const int kind = Below(100);
    if (kind < 40) {
      // Backspace, as most terminals send it and as Ctrl+H: keeps the edited text short,
      // so that the editor seldom refuses (each refusal is a 65 ms tone).
      bytes.push_back(Below(2) ? '\x7f' : '\x08');
    } else if (kind < 62) {
      RandomByte(bytes);
    } else if (kind < 72) {
      bytes.push_back(static_cast<char>(' ' + Below(95)));
    } else if (kind < 82) {
      // A whole sequence, known or not, with random parameters and final byte.
      bytes += Below(2) ? "\x1b[" : "\x1bO";
      for (int n = Below(6); n > 0; --n) bytes.push_back("0123456789;:<=>?"[Below(16)]);
      bytes.push_back(static_cast<char>(0x40 + Below(0x3F)));
    } else if (kind < 88) {
      bytes += KnownKeys[Below(static_cast<int>(std::size(KnownKeys)))];
    } else if (kind < 94) {
      // UTF-8: whole characters, cut ones, stray continuations, overlong forms.
      static const char* const Forms[] = {"\xc3\xa9", "\xe2\x94\x80", "\xe2\x94", "\xc3", "\x80\x80",
                                          "\xc0\xaf", "\xf0\x9f\x98\x80", "\xed\xa0\x80", "\xff"};
      bytes += Forms[Below(static_cast<int>(std::size(Forms)))];
    } else if (kind < 97) {
      // A flood of one key.
      const std::string key = Below(2) ? std::string("\x7f") : KnownKeys[Below(static_cast<int>(std::size(KnownKeys)))];
      for (int n = editing ? 2 + Below(8) : 10 + Below(60); n > 0; --n) bytes += key;
    } else {
      // Esc then a random byte: Alt with it, or Esc and the byte.
      bytes.push_back('\x1b');
      RandomByte(bytes);
    }
  }
};

// The program's decoder, mirrored: feeds bytes (or the wait running out) and tells
// whether any code that comes out would leave the place.
bool Decode(KeyDecoder& decoder, const std::string& bytes, bool waitRunsOut, Place place) {
  bool leaves = false;
  auto drain = [&] {
    uint8_t code;
    while (NextKeyCode(decoder, code)) leaves = leaves || Leaves(place, code);
  };
  for (const char byte : bytes) {
    FeedKeyByte(decoder, static_cast<uint8_t>(byte));
    drain();
  }
  if (waitRunsOut && KeyDecoderWaiting(decoder)) {
    KeyDecoderTimeout(decoder);
    drain();
  }
  return leaves;
}

struct FloodFigures {
  long bytes = 0;
  int bursts = 0;
  int cutShort = 0;  // bursts that ended in an unfinished sequence, then a pause
};

// The program reads what was typed until fewer than `limit` bytes wait, on a few looks in
// a row: the terminal hands typed bytes on to the program's side a little later, so one
// look can miss some.  A busy machine may make the program slow, so what counts is
// progress: false when neither the bytes waiting nor what it draws changed for a few
// seconds together (or the whole wait, itself bounded, ran out).
bool ReadsDownTo(PtySession& session, int limit) {
  constexpr auto Stall = std::chrono::seconds(3);
  constexpr int LooksInARow = 3;
  const auto deadline = Clock::now() + std::chrono::seconds(60);
  int pending = session.PendingInput();
  size_t drawn = session.TerminalOutput().size();
  auto progress = Clock::now();
  for (int looks = 0; looks < LooksInARow;) {
    const auto now = Clock::now();
    if (now - progress > Stall || now > deadline || !session.Running()) return false;
    session.Pump(10);
    const int pendingNow = session.PendingInput();
    const size_t drawnNow = session.TerminalOutput().size();
    if (pendingNow != pending || drawnNow != drawn) progress = Clock::now();
    pending = pendingNow;
    drawn = drawnNow;
    looks = pending < limit ? looks + 1 : 0;
  }
  return true;
}

bool AllRead(PtySession& session) { return ReadsDownTo(session, 1); }

// Once all is read, the program's short wait for the rest of a sequence has run out: it
// waits for the next key with no time limit.
bool WaitOver(PtySession& session) {
  return session.WaitUntil(
      [&] { return session.PendingInput() == 0 && WaitsForInputWithoutTimeLimit(session.Pid()); });
}

// The program has drawn nothing for a while (bounded).
void Quiet(PtySession& session) {
  const auto deadline = Clock::now() + std::chrono::seconds(3);
  while (Clock::now() < deadline && session.Pump(150)) {
  }
}

// Floods the place for FloodTime; false (with why) when the program stopped reading or ended.
bool Flood(PtySession& session, Place place, InputCharset charset, unsigned seed, FloodFigures& figures,
           std::string& why) {
  Generator generator{std::mt19937(seed)};
  const bool editing = place == Place::Form || place == Place::Editor;
  KeyDecoder mirror;
  ResetKeyDecoder(mirror, charset);
  const auto until = Clock::now() + FloodTime;
  int cuts = 0;
  while (Clock::now() < until) {
    // A burst of pieces; now and then it ends inside a sequence, cut short.
    const bool cut = place != Place::Form && cuts < CutsPerRun && generator.Below(16) == 0;
    std::string burst;
    KeyDecoder tried;
    bool found = false;
    for (int attempt = 0; attempt < 50 && !found; ++attempt) {
      burst.clear();
      for (int n = 1 + generator.Below(editing ? 10 : 40); n > 0; --n) generator.Piece(burst, editing);
      // Where the editor may be open, the burst ends by emptying the text again: a full
      // text refuses every key with a 65 ms tone, and a flood of those would take minutes.
      if (editing) burst += std::string(FieldLength + 1, '\x7f');
      if (cut) generator.SequenceStart(burst);
      bool withheld = false;
      for (const char byte : burst) withheld = withheld || Withheld(place, static_cast<uint8_t>(byte));
      if (withheld) continue;
      tried = mirror;
      const bool leaves = Decode(tried, burst, cut, place);
      // Unless cut on purpose, a burst ends between keys, as a typist's does.
      found = !leaves && (cut || !KeyDecoderWaiting(tried));
    }
    if (!found) continue;
    mirror = tried;
    session.Send(burst);
    figures.bytes += static_cast<long>(burst.size());
    ++figures.bursts;
    if (cut) {
      // The program must have read the cut sequence before the wait can run out on it.
      if (!AllRead(session)) {
        why = "stopped reading keys, " + std::to_string(session.PendingInput()) + " bytes unread";
        return false;
      }
      if (!WaitOver(session)) {
        why = "the wait never ran out on a cut sequence";
        return false;
      }
      ++figures.cutShort;
      ++cuts;
    }
    // Typed ahead no further than a fast typist's keyboard buffer: the program keeps up.
    if (!ReadsDownTo(session, BacklogBytes)) {
      why = "stopped reading keys, " + std::to_string(session.PendingInput()) + " bytes unread";
      return false;
    }
    if (!session.Running()) {
      why = "ended during the flood";
      return false;
    }
  }
  // Whatever was half-typed is settled before the known keys come.
  if (!AllRead(session)) {
    why = "stopped reading keys, " + std::to_string(session.PendingInput()) + " bytes unread";
    return false;
  }
  if (mirror.utf8.remaining > 0 || KeyDecoderWaiting(mirror)) {
    if (!WaitOver(session)) {
      why = "the wait never ran out on what was half typed";
      return false;
    }
    session.Send(" ");  // ends a cut UTF-8 character; a blank is harmless everywhere
  }
  if (!AllRead(session)) {
    why = "stopped reading keys, " + std::to_string(session.PendingInput()) + " bytes unread";
    return false;
  }
  Quiet(session);
  if (!session.Running()) {
    why = "ended during the flood";
    return false;
  }
  return true;
}

std::vector<std::string> ScreenRows(PtySession& session) {
  std::vector<std::string> rows;
  for (int row = 1; row <= 25; ++row) rows.push_back(session.RowText(row));
  return rows;
}

class BadInput : public testing::TestWithParam<BadInputCase> {};

TEST_P(BadInput, NeverEndsButByItsAnswers) {
  const BadInputCase& c = GetParam();
  FloodFigures figures;
  for (int run = 0; run < RunsPerPlace; ++run) {
    SCOPED_TRACE(testing::Message() << "run " << run);
    ScratchDirectory scratch;
    const bool upgrade = c.place == Place::UpgradeQuestion;
    if (upgrade) WriteBytes("baseball.dat", "old game data");
    else WriteBytes("tarnwick.cfg", OldFile + "Fourth line\r\n");  // a fourth line, dropped by a save
    const DirectorySnapshot before = SnapshotDirectory();

    PtySession session;
    PtyOptions options;
    options.program = upgrade ? UPGRADE_BINARY : CONFIGURE_BINARY;
    options.workingDirectory = scratch.path;
    if (c.terminal == Terminal::CodePage437) options.environment = {{"TERM", "ansi"}};
    if (c.terminal == Terminal::SevenBit) options.environment = {{"LANG", "C"}, {"LC_ALL", "C"}};
    ASSERT_TRUE(session.Start(options)) << session.Error();
    if (upgrade) {
      ASSERT_TRUE(session.WaitForText(3, UpgradeQuestionText)) << session.StandardError();
    } else {
      ASSERT_TRUE(session.WaitForText(25, "Esc. To Exit & Save")) << session.StandardError();
      if (c.place == Place::Editor) {
        session.Send("\r");
        ASSERT_TRUE(session.WaitUntil([&] { return session.Screen().CursorVisible(); }));
      }
      if (c.place == Place::SaveQuestion) {
        session.Send("\x1b");
        ASSERT_TRUE(session.WaitForText(23, SaveQuestionText));
      }
    }
    Quiet(session);
    const std::vector<std::string> shown = ScreenRows(session);

    std::string why;
    const unsigned seed = static_cast<unsigned>(7919 * (static_cast<int>(c.place) + 1) + 31 * c.answer +
                                                101 * static_cast<int>(c.terminal) + run);
    ASSERT_TRUE(Flood(session, c.place, CharsetOf(c.terminal), seed, figures, why)) << why << " (seed " << seed << ")";

    // At a question every key but the answers is dropped unseen.
    if (c.place == Place::SaveQuestion || c.place == Place::UpgradeQuestion) {
      EXPECT_EQ(ScreenRows(session), shown) << "keys at the question drew something";
    }

    // The known way out from where the flood left the program.
    if (c.place == Place::Form || c.place == Place::Editor) {
      // Random Enters may have left the form in the editor: its cursor shows there.
      if (session.Screen().CursorVisible()) session.Send("\r");
      ASSERT_TRUE(AllRead(session));
      Quiet(session);
      ASSERT_FALSE(session.Screen().CursorVisible()) << "not back in the form";
      session.Send("\x1b");
      ASSERT_TRUE(session.WaitForText(23, SaveQuestionText)) << "row 23: " << session.RowText(23);
    }
    // Should the program still hold the start of a sequence, the wait runs out on it
    // first (giving keys of its own, never an answer), so the answer is taken alone.
    ASSERT_TRUE(WaitOver(session)) << "the wait never ran out";
    session.Send(std::string(1, c.answer));
    // A save flushes to disk, which a machine busy with other disk work can make slow.
    const ProgramEnd end = session.WaitForEnd(15000);
    ASSERT_TRUE(end.ended) << "no end after the answer; " << session.PendingInput() << " bytes unread; row 23: "
                           << session.RowText(23);
    EXPECT_TRUE(end.exited) << "ended by signal " << end.signal;
    EXPECT_EQ(end.status, 0);
    EXPECT_EQ(session.StandardOutput(), "") << "a run-time error report";

    const DirectorySnapshot after = SnapshotDirectory();
    if (c.answer == 'n') {
      EXPECT_EQ(after, before) << Describe(after);
      if (upgrade) {
        EXPECT_NE(session.RowText(4).find("Aborted ..."), std::string::npos) << session.RowText(4);
      }
    } else if (upgrade) {
      EXPECT_TRUE(after.empty()) << Describe(after);
      EXPECT_NE(session.RowText(4).find("Done ..."), std::string::npos) << session.RowText(4);
    } else {
      ASSERT_EQ(after.count("tarnwick.cfg"), 1u) << Describe(after);
      EXPECT_EQ(after.at("tarnwick.cfg").content, OldFile);
      EXPECT_EQ(after.size(), 1u) << Describe(after);
    }
  }
  std::printf("%s: runs: %d, bytes sent: %ld in %d bursts, %d cut short\n", c.name, RunsPerPlace, figures.bytes,
              figures.bursts, figures.cutShort);
}

const BadInputCase Cases[] = {
    {"AtTheForm", Place::Form, 'n'},
    {"InTheEditor", Place::Editor, 'n'},
    {"AtTheSaveQuestionThenNo", Place::SaveQuestion, 'n'},
    {"AtTheSaveQuestionThenYes", Place::SaveQuestion, 'y'},
    {"AtTheUpgradeQuestionThenNo", Place::UpgradeQuestion, 'n'},
    {"AtTheUpgradeQuestionThenYes", Place::UpgradeQuestion, 'y'},
    // Bytes from 128 up are characters of their own in a code page 437 terminal, and
    // dropped in a 7-bit one.
    {"InTheEditorOfACodePage437Terminal", Place::Editor, 'n', Terminal::CodePage437},
    {"AtTheFormOfASevenBitTerminal", Place::Form, 'n', Terminal::SevenBit},
    {"AtTheSaveQuestionOfACodePage437Terminal", Place::SaveQuestion, 'n', Terminal::CodePage437},
};

INSTANTIATE_TEST_SUITE_P(Keyboard, BadInput, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<BadInputCase>& row) { return row.param.name; });

}  // namespace
