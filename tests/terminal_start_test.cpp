// Taking over the terminal at start: refused with one line on standard error and
// status 1 when there is no terminal to draw on or it is too small; a larger terminal
// and one that reports no size are fine.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "demo_program.h"
#include "pty_session.h"

namespace {

// Two parameter tables and one plain test run the demo program on a pseudo-terminal. A refused
// case runs to its end unaided, then its exit status, its output and the terminal's mode are
// checked. An accepted case is read from the emulated screen while the program waits, then ended
// with a key. Each test has its own session, so no case depends on another.
struct Refusal {
  const char* name;
  bool controllingTerminal;
  const char* term;  // nullptr: the harness's own (xterm-256color)
  int columns, rows;
  std::vector<std::string> lineHas;  // what the one line on standard error names
};

// GoogleTest finds this by argument-dependent lookup, so a failure names the case instead of
// dumping the struct's bytes.
void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.name; }

class RefusedStart : public testing::TestWithParam<Refusal> {};

TEST_P(RefusedStart, OneLineOnStandardErrorStatusOneNothingDrawn) {
  const Refusal& refusal = GetParam();
  PtyOptions options = DemoOptions({"wait"});
  options.controllingTerminal = refusal.controllingTerminal;
  options.columns = refusal.columns;
  options.rows = refusal.rows;
  // A null name must not reach the environment, which is set only for a case that brings its own
  // TERM.
  if (refusal.term != nullptr) options.environment = {{"TERM", refusal.term}};
  PtySession session;
  ASSERT_TRUE(session.Start(options)) << session.Error();
  const ProgramEnd end = session.WaitForEnd();
  ASSERT_TRUE(end.ended);
  EXPECT_TRUE(end.exited);
  EXPECT_EQ(end.status, 1);
  const std::string& line = session.StandardError();
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(line.rfind("console_demo: ", 0), 0u) << line;
  // One line feed in all, and that one last, means a single complete line.
  EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
  EXPECT_EQ(line.back(), '\n');
  for (const std::string& part : refusal.lineHas) EXPECT_NE(line.find(part), std::string::npos) << line;
  EXPECT_EQ(session.StandardOutput(), "");
  EXPECT_EQ(session.TerminalOutput(), "") << "nothing drawn";
  // A refusal must also leave the terminal's mode as it was before the start.
  EXPECT_EQ(ModeDifferences(session.ModeBefore(), session.ModeNow()), "");
}

// The first two cases have a sufficient size, so only the terminal itself can be refused. 79x25
// and 80x24 each miss by one, and 200x10 shows that width does not make up for missing rows.
const Refusal Refusals[] = {
    {"NoControllingTerminal", false, nullptr, 80, 25, {"no terminal to draw on"}},
    {"DumbTerminal", true, "dumb", 80, 25, {"no terminal to draw on"}},
    {"SixtyByTwenty", true, nullptr, 60, 20, {"60x20", "80x25"}},
    {"OneColumnShort", true, nullptr, 79, 25, {"79x25", "80x25"}},
    {"OneRowShort", true, nullptr, 80, 24, {"80x24", "80x25"}},
    {"WideButShort", true, nullptr, 200, 10, {"200x10", "80x25"}},
};
INSTANTIATE_TEST_SUITE_P(Terminal, RefusedStart, testing::ValuesIn(Refusals),
                         [](const testing::TestParamInfo<Refusal>& r) { return std::string(r.param.name); });

struct Accepted {
  const char* name;
  int columns, rows;
};

void PrintTo(const Accepted& accepted, std::ostream* out) { *out << accepted.name; }

class AcceptedStart : public testing::TestWithParam<Accepted> {};

TEST_P(AcceptedStart, DrawsTheScreenAtTheTopLeft) {
  PtyOptions options = DemoOptions({"wait"});
  options.columns = GetParam().columns;
  options.rows = GetParam().rows;
  PtySession session;
  ASSERT_TRUE(StartDemo(session, options));
  EXPECT_TRUE(session.WaitForText(25, "bottom row"));
  // Offset 70 is column 71, so the ten characters end exactly in column 80.
  EXPECT_EQ(session.RowText(12).substr(70, 10), "right edge");
  VtermScreen& screen = session.Screen();
  // Rows 1 to 25 are checked from column 81, later rows from column 1. At 132x43 that is 52
  // columns beside the screen and 18 whole rows below it; at 80x25 no cell is left to check.
  for (int row = 1; row <= screen.Rows(); ++row)
    for (int column = row > 25 ? 1 : 81; column <= screen.Columns(); ++column)
      ASSERT_EQ(screen.CharAt(column, row), 32u) << "drawn outside the screen at " << column << "," << row;
  EXPECT_TRUE(EndDemo(session, "x"));
  EXPECT_EQ(session.StandardError(), "");
}

// 0 by 0 is below the minimum as a number, yet must count as unknown rather than too small.
const Accepted Accepteds[] = {
    {"ExactlyEightyByTwentyFive", 80, 25},
    {"Larger", 132, 43},
    {"NoSizeReported", 0, 0},
};
INSTANTIATE_TEST_SUITE_P(Terminal, AcceptedStart, testing::ValuesIn(Accepteds),
                         [](const testing::TestParamInfo<Accepted>& a) { return std::string(a.param.name); });

TEST(TerminalStart, DrawsOnTheTerminalNeverOnStandardOutput) {
  // Standard output is a pipe here (as in "configure >log"): the screen appears anyway.
  PtySession session;
  ASSERT_TRUE(session.Start(DemoOptions({"wait"}))) << session.Error();
  EXPECT_TRUE(session.WaitForText(1, "demo wait ready"));
  session.Send("x");
  // Standard output is compared only after the end, so that output written while closing counts
  // too.
  session.WaitForEnd();
  EXPECT_EQ(session.StandardOutput(), "");
}

}  // namespace
