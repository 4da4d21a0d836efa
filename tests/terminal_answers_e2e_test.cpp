// The terminal's answers to configure's questions, played by the test on the terminal's side
// of the pseudo-terminal: split by a slow link with gaps longer than the Esc wait, 8-bit, or
// never given; the keys typed around them kept.  Then the keyboard protocol (push, keys, pop)
// and answers that come after the user's last key.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "config_texts.h"
#include "process_stat.h"
#include "program_screens.h"
#include "pty_session.h"
#include "scratch_directory.h"
#include "vterm_device.h"

namespace {

const std::string Configure = CONFIGURE_BINARY;
const std::string File = "Old Sysop\r\nOld BBS\r\nC:\\OLD\\DORINFO1.DEF\r\n";
const std::array<std::string, 3> Values = {"Old Sysop", "Old BBS", "C:\\OLD\\DORINFO1.DEF"};
const char* const CursorStyleRequest = "\x1bP$q q\x1b\\";
constexpr int EscapeWait = 25;  // ESCDELAY, so that the gaps below are longer than it

// configure in a scratch folder holding File.
struct ConfigureRun {
  ScratchDirectory directory;
  PtySession session;
  PtyOptions options;
  ConfigureRun() : options((WriteBytes("tarnwick.cfg", File), ProgramIn(Configure, directory.path))) {}
};

// Parts sent one by one, each once the program has read the one before, with a gap of three
// Esc waits after it: the split a slow link makes (the gap is the case's input, not a wait
// for an event).
void SendWithGaps(PtySession& session, const std::vector<std::string>& parts) {
  for (const std::string& part : parts) {
    const long before = ReadCalls(session.Pid());
    session.Send(part);
    session.WaitUntil([&] { return session.PendingInput() == 0 && ReadCalls(session.Pid()) > before; });
    std::this_thread::sleep_for(std::chrono::milliseconds(3 * EscapeWait));
  }
}

struct AnswerCase {
  const char* name;
  const char* who;  // the DA2 answer the test gives (nullptr: none)
  bool editing;     // the answer comes while the first field is edited
  std::vector<std::string> parts;
  std::string firstValue;  // as the form shows it afterwards (UTF-8)
};

void PrintTo(const AnswerCase& c, std::ostream* out) { *out << c.name; }

class AnswerOnTheLine : public testing::TestWithParam<AnswerCase> {};

TEST_P(AnswerOnTheLine, NeverReachesTheFieldOrTheForm) {
  const AnswerCase& c = GetParam();
  ConfigureRun run;
  PtySession& session = run.session;
  PtyOptions& options = run.options;
  options.answersNothing = true;  // the test answers
  options.environment = {{"TERM", "xterm-256color"}, {"ESCDELAY", "25"}};
  ASSERT_TRUE(StartConfigure(session, options, Values));
  ASSERT_NE(session.TerminalOutput().find("\x1b[>c\x1b[c"), std::string::npos) << "DA2 and DA1 asked";
  if (c.who != nullptr) {
    session.Send(c.who);
    ASSERT_TRUE(session.WaitUntil([&] { return session.TerminalOutput().find(CursorStyleRequest) != std::string::npos; }))
        << "the cursor style not asked of " << PrintableBytes(c.who);
  }
  if (c.editing) SendWithGaps(session, {"\rab"});
  SendWithGaps(session, c.parts);
  session.Send(c.editing ? "cd\r" : "");
  std::array<std::string, 3> shown = Values;
  shown[0] = c.firstValue;
  EXPECT_TRUE(Shows(session, [&] { return FormDiffers(session.Screen(), shown, 1); }));
  Settle(session);
  EXPECT_EQ(FormDiffers(session.Screen(), shown, 1), "") << "no save question, nothing typed";
}

#define ANSWER_7BIT "\x1bP1$r4 q\x1b\\"
const char* const Xterm = "\x1b[>41;390;0c";
std::vector<std::string> EveryByte(const std::string& bytes) {
  std::vector<std::string> parts;
  for (const char b : bytes) parts.emplace_back(1, b);
  return parts;
}

const AnswerCase AnswerCases[] = {
    {"SplitAfterSixBytesInTheField", Xterm, true, {"\x1bP1$r4", " q\x1b\\"}, "Old Sysopabcd"},
    {"SplitAtEveryByteInTheField", Xterm, true, EveryByte(ANSWER_7BIT), "Old Sysopabcd"},
    {"EightBitInTheField", Xterm, true, {"\x90" "1$r2", " q\x9c"}, "Old Sysopabcd"},
    {"SplitInTheForm", Xterm, false, {"\x1bP1$r4 q\x1b", "\\"}, "Old Sysop"},
    {"WholeInTheForm", Xterm, false, {ANSWER_7BIT}, "Old Sysop"},
    // A terminal that takes xterm's name and answers nothing: Alt+P and the keys after it,
    // each apart, are all kept (0 and 25, a b c, 0 and 72 for Up).
    {"NeverAnsweredAltPThenKeys", nullptr, true, {"\x1bP", "a", "b", "c", "\x1b[A"}, "Old Sysopab \u2193abc Hcd"},
};
INSTANTIATE_TEST_SUITE_P(Configure, AnswerOnTheLine, testing::ValuesIn(AnswerCases),
                         [](const testing::TestParamInfo<AnswerCase>& c) { return std::string(c.param.name); });

// An answer that comes after the user's last key is waited for and taken in: nothing is left
// for the shell to read.
TEST(AnswerAfterTheEnd, IsTakenInNotLeftForTheShell) {
  ConfigureRun run;
  PtySession& session = run.session;
  run.options.answersNothing = true;
  ASSERT_TRUE(StartConfigure(session, run.options, Values));
  session.Send("\x1b");
  ASSERT_TRUE(session.WaitForText(23, "Save & Exit"));
  const long before = ReadCalls(session.Pid());
  session.Send("n");
  ASSERT_TRUE(session.WaitUntil([&] { return session.PendingInput() == 0 && ReadCalls(session.Pid()) > before; }));
  session.Send("\x1b[>41;390;0c\x1b[?64;1;2c");  // late, as over a slow link
  const ProgramEnd end = session.WaitForEnd();
  EXPECT_TRUE(end.ended && end.exited && end.status == 0) << DescribeEnd(end);
  EXPECT_EQ(session.PendingInputAfterEnd(), 0) << "an answer left for the shell";
  EXPECT_EQ(ModeDifferences(session.ModeBefore(), session.ModeNow()), "");
}

// The keyboard protocol where the terminal answers CSI ? u: its first level pushed, Esc and the
// other keys in its form taken at once, the level popped on every way out.
struct ProtocolCase {
  const char* name;
  int signal;  // 0: the program ends by its question's N
};

void PrintTo(const ProtocolCase& c, std::ostream* out) { *out << c.name; }

class KeyboardProtocol : public testing::TestWithParam<ProtocolCase> {};

TEST_P(KeyboardProtocol, PushedKeysTakenAndPopped) {
  ConfigureRun run;
  PtySession& session = run.session;
  run.options.answersKeyboardProtocol = true;
  run.options.environment = {{"TERM", "xterm-256color"}};
  ASSERT_TRUE(StartConfigure(session, run.options, Values));
  ASSERT_TRUE(session.WaitUntil([&] { return session.TerminalOutput().find("\x1b[>1u") != std::string::npos; }))
      << PrintableBytes(session.TerminalOutput());
  // Ctrl+V and Enter in the protocol's form; Esc at once, then N in the same write: were Esc
  // waited for, Esc and N would be Alt+N.
  session.Send("\r\x1b[118;5u\x1b[13u");
  std::array<std::string, 3> shown = Values;
  shown[0] += "\u25ac";  // code 22's glyph
  ASSERT_TRUE(Shows(session, [&] { return FormDiffers(session.Screen(), shown, 1); }));
  if (GetParam().signal == 0) {
    session.Send("\x1b[27un");
  } else {
    Settle(session);
    session.Signal(GetParam().signal);
  }
  const ProgramEnd end = session.WaitForEnd();
  ASSERT_TRUE(end.ended) << DescribeEnd(end);
  if (GetParam().signal == 0) EXPECT_TRUE(end.exited && end.status == 0) << DescribeEnd(end);
  else EXPECT_EQ(end.signal, GetParam().signal) << DescribeEnd(end);
  const std::string& output = session.TerminalOutput();
  const size_t pop = output.rfind("\x1b[<u");
  ASSERT_NE(pop, std::string::npos) << PrintableBytes(output);
  EXPECT_GT(pop, output.rfind("\x1b[>1u"));
  EXPECT_EQ(output.find("\x1b[<u"), pop) << "popped once";
}

const ProtocolCase ProtocolCases[] = {{"EndByN", 0}, {"Sigterm", SIGTERM}, {"Sighup", SIGHUP}};
INSTANTIATE_TEST_SUITE_P(Configure, KeyboardProtocol, testing::ValuesIn(ProtocolCases),
                         [](const testing::TestParamInfo<ProtocolCase>& c) { return std::string(c.param.name); });

// Stopped from outside (SIGSTOP, which no program can catch) and continued: others may have
// drawn meanwhile, so the form is drawn again whole.
TEST(StopFromOutside, ContinueRedrawsTheForm) {
  ConfigureRun run;
  PtySession& session = run.session;
  ASSERT_TRUE(StartConfigure(session, run.options, Values));
  Settle(session);
  session.Signal(SIGSTOP);
  ASSERT_EQ(session.WaitForStop(), SIGSTOP);
  session.ShowOnScreen("\x1b[H\x1b[2Jscribbled over by another program");
  session.Signal(SIGCONT);
  EXPECT_TRUE(Shows(session, [&] { return FormDiffers(session.Screen(), Values, 1); }));
  session.Signal(SIGTERM);
  session.WaitForEnd();
}

}  // namespace
