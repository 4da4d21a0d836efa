// Keys from a real terminal in raw mode: every byte is a key (no line editing, no flow
// control, no CR/NL translation), keys typed before the program started are kept, and
// the short wait tells Esc alone from the start of a sequence.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "demo_program.h"
#include "pty_session.h"

namespace {

void StartEcho(PtySession& session, const std::string& typedAhead = "") {
  PtyOptions options = DemoOptions({"echo-keys"});
  options.typedAhead = typedAhead;
  ASSERT_TRUE(StartDemo(session, options));
}

struct Typed {
  const char* name;
  std::string bytes;
  const char* codes;  // as the demo shows them on row 2
};

void PrintTo(const Typed& typed, std::ostream* out) { *out << typed.name; }

class RawKeys : public testing::TestWithParam<Typed> {};

TEST_P(RawKeys, ArriveAsTheirCodes) {
  PtySession session;
  StartEcho(session);
  session.Send(GetParam().bytes);
  EXPECT_TRUE(session.WaitForText(2, GetParam().codes)) << session.RowText(2);
  EXPECT_TRUE(EndDemo(session, "q"));
}

const Typed RawKeyCases[] = {
    // Signals, flow control and line editing are all off: these are keys.
    {"ControlKeys", "\x03\x1a\x13\x11\x04\x0f\x16\x12\x17\x15", "3 26 19 17 4 15 22 18 23 21 "},
    {"EnterAndCtrlJ", "\r\n", "13 10 "},
    {"Backspaces", std::string("\x7f\x08", 2), "8 8 "},
    {"CtrlAt", std::string("\0", 1), "0 3 "},
    {"ArrowInOneWrite", "\x1b[A\x1b[B", "0 72 0 80 "},
    {"TextAfterAnUnknownSequence", "\x1b[99~x", "120 "},
};
INSTANTIATE_TEST_SUITE_P(Terminal, RawKeys, testing::ValuesIn(RawKeyCases),
                         [](const testing::TestParamInfo<Typed>& typed) { return std::string(typed.param.name); });

TEST(TerminalInput, KeysTypedBeforeTheStartAreKept) {
  PtySession session;
  StartEcho(session, "ab");
  EXPECT_TRUE(session.WaitForText(2, "97 98 ")) << session.RowText(2);
  EXPECT_TRUE(EndDemo(session, "q"));
}

TEST(TerminalInput, EscAloneArrivesAfterTheShortWait) {
  PtySession session;
  StartEcho(session);
  const auto sent = std::chrono::steady_clock::now();
  session.Send("\x1b");
  ASSERT_TRUE(session.WaitForText(2, "27 ")) << session.RowText(2);
  const auto waited = std::chrono::steady_clock::now() - sent;
  EXPECT_GE(waited, std::chrono::milliseconds(200)) << "Esc taken before the short wait ran out";
  EXPECT_TRUE(EndDemo(session, "q"));
}

TEST(TerminalInput, SequenceSplitAcrossWritesIsOneKey) {
  // A slow link: the arrow's bytes come apart, each within the short wait of the last.
  PtySession session;
  StartEcho(session);
  session.Send("\x1b");
  session.Pump(120);
  session.Send("[");
  session.Pump(120);
  session.Send("A");
  EXPECT_TRUE(session.WaitForText(2, "0 72 ")) << session.RowText(2);
  EXPECT_EQ(session.RowText(2).find("27"), std::string::npos) << session.RowText(2);
  EXPECT_TRUE(EndDemo(session, "q"));
}

TEST(TerminalInput, EscThenALetterAfterTheWaitAreTwoKeys) {
  PtySession session;
  StartEcho(session);
  session.Send("\x1b");
  ASSERT_TRUE(session.WaitForText(2, "27 "));
  session.Send("x");
  EXPECT_TRUE(session.WaitForText(2, "27 120 ")) << session.RowText(2);
  EXPECT_TRUE(EndDemo(session, "q"));
}

}  // namespace
