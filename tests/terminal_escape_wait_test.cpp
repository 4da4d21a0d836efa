// ESCDELAY sets how long a lone Esc waits for the rest of a key's sequence, in
// milliseconds, as curses programs take it; what is not a sensible number leaves the
// default of 250 ms.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "demo_program.h"
#include "keys/key_decoder.h"
#include "pty_session.h"
#include "terminal/escape_wait.h"

namespace {

TEST(EscapeWait, TakenFromEscdelay) {
  const struct {
    const char* escDelay;
    int wait;
  } cases[] = {
      {nullptr, EscapeWaitMilliseconds},
      {"", EscapeWaitMilliseconds},
      {"0", 0},
      {"25", 25},
      {"1000", 1000},
      {"010", 10},
      {"10000", 10000},
      {"10001", EscapeWaitMilliseconds},
      {"99999999999999999999", EscapeWaitMilliseconds},
      {"-5", EscapeWaitMilliseconds},
      {"+5", EscapeWaitMilliseconds},
      {" 25", EscapeWaitMilliseconds},
      {"25ms", EscapeWaitMilliseconds},
      {"2.5", EscapeWaitMilliseconds},
      {"abc", EscapeWaitMilliseconds},
  };
  for (const auto& c : cases)
    EXPECT_EQ(EscapeWaitFor(c.escDelay), c.wait) << (c.escDelay ? c.escDelay : "unset");
}

// Esc typed, then after a pause the rest: one key when the wait outlasts the pause, else
// Esc and then what the rest means alone.
struct Typed {
  const char* name;
  const char* escDelay;
  int pauseMilliseconds;
  std::string rest;
  const char* codes;  // as the demo shows them on row 2
};

void PrintTo(const Typed& typed, std::ostream* out) { *out << typed.name; }

class EscdelaySet : public testing::TestWithParam<Typed> {};

TEST_P(EscdelaySet, DecidesWhenEscStandsAlone) {
  const Typed& typed = GetParam();
  PtyOptions options = DemoOptions({"echo-keys"});
  options.environment = {{"ESCDELAY", typed.escDelay}};
  PtySession session;
  ASSERT_TRUE(StartDemo(session, options));
  session.Send("\x1b");
  // The pause counts from the program's read of the Esc: a busy machine may be slow to
  // read it, and Esc and the key read together are one sequence whatever the wait.
  ASSERT_TRUE(session.WaitUntil([&] { return session.PendingInput() == 0; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(typed.pauseMilliseconds));
  session.Send(typed.rest);
  EXPECT_TRUE(session.WaitForText(2, typed.codes)) << session.RowText(2);
  EXPECT_TRUE(EndDemo(session, "q"));
}

const Typed EscdelayCases[] = {
    {"ShortTakesEscAloneSoon", "20", 150, "x", "27 120 "},        // not Alt+X
    {"LongWaitsForASlowArrow", "1500", 500, "[A", "0 72 "},       // not Esc, [ and A
    {"NotANumberLeavesTheDefault", "soon", 500, "[A", "27 91 65 "},
};
INSTANTIATE_TEST_SUITE_P(Terminal, EscdelaySet, testing::ValuesIn(EscdelayCases),
                         [](const testing::TestParamInfo<Typed>& typed) { return std::string(typed.param.name); });

}  // namespace
