// The renderer fuzz target's check (replayed over its corpus by fuzz_corpus_test.cpp) sees
// a terminal that differs from the console's copy.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "console.h"
#include "renderer_check.h"
#include "terminal/terminal_profile.h"
#include "vterm_device.h"

namespace {

// A terminal that something else changed after a correct frame: the check must say so.
struct Tampering {
  const char* name;
  const char* bytes;     // written straight to the terminal after the flush
  const char* expected;  // the start of the check's message
};

class RendererCheckSees : public testing::TestWithParam<Tampering> {};

TEST_P(RendererCheckSees, ATerminalThatDiffers) {
  VtermRig rig;
  AttachVtermRig(rig, ProfileForTerminal("xterm-256color", true), 30, 100);
  std::mt19937 random(7);
  ScribbleOnVterm(rig, random);  // the shell's text, kept where the program draws nothing
  SetForeground(14);
  SetBackground(1);
  PlaceCursor(10, 5);
  PutText("drawn");
  SetForeground(20);  // blinking
  PutText("!");
  SetCursorShape(6, 7);
  FlushToVterm(TheScreenCopy());
  ASSERT_EQ(VtermMismatch(rig), "");
  rig.term->Feed(GetParam().bytes);
  const std::string problem = VtermMismatch(rig);
  EXPECT_EQ(problem.rfind(GetParam().expected, 0), 0u) << problem;
  DetachVtermRig();
}

INSTANTIATE_TEST_SUITE_P(
    Tamperings, RendererCheckSees,
    testing::Values(Tampering{"another_character", "\x1b[5;11H\x1b[96;44mX\x1b[5;16H", "character at 11,5"},
                    Tampering{"another_foreground", "\x1b[5;11H\x1b[95;44mr\x1b[5;16H", "foreground at 11,5"},
                    Tampering{"another_background", "\x1b[5;11H\x1b[96;42mr\x1b[5;16H", "background at 11,5"},
                    Tampering{"no_blink", "\x1b[5;15H\x1b[25;31;44m!\x1b[5;16H", "blink at 15,5"},
                    Tampering{"bold", "\x1b[5;12H\x1b[1;96;44ma\x1b[5;16H", "bold, underline or reverse at 12,5"},
                    Tampering{"a_cell_never_drawn", "\x1b[1;1H\x1b[m#\x1b[5;16H", "a cell never drawn at 1,1"},
                    Tampering{"beyond_the_screen", "\x1b[28;90H\x1b[m#\x1b[5;16H", "a cell never drawn at 90,28"},
                    Tampering{"cursor_elsewhere", "\x1b[6;16H", "cursor at 16,6"},
                    Tampering{"cursor_hidden", "\x1b[?25l", "cursor hidden"},
                    Tampering{"cursor_as_a_block", "\x1b[1 q", "cursor shape 1"},
                    Tampering{"a_bell", "\a", "1 bells rang"}),
    [](const testing::TestParamInfo<Tampering>& param) { return std::string(param.param.name); });

// A scroll moves every row: the cells never drawn are the first to show it.
TEST(RendererCheckSees, ATerminalThatScrolled) {
  VtermRig rig;
  AttachVtermRig(rig, ProfileForTerminal("xterm-256color", true), 25, 80);
  PlaceCursor(1, 1);
  PutText("top");
  FlushToVterm(TheScreenCopy());
  ASSERT_EQ(VtermMismatch(rig), "");
  rig.term->Feed("\x1b[25;1H\n\x1b[1;4H");
  const std::string problem = VtermMismatch(rig);
  EXPECT_NE(problem, "");
  DetachVtermRig();
}

// After a clear every cell the program did not draw is blank, beyond the 80x25 screen too.
TEST(RendererCheckSees, TextOnAClearedTerminal) {
  VtermRig rig;
  AttachVtermRig(rig, ProfileForTerminal("linux", false), 30, 100);
  ClearScreen();
  FlushToVterm(TheScreenCopy());
  ASSERT_EQ(VtermMismatch(rig), "");
  rig.term->Feed("\x1b[27;85HX\x1b[H");
  const std::string problem = VtermMismatch(rig);
  EXPECT_EQ(problem.rfind("character of a cleared cell at 85,27", 0), 0u) << problem;
  DetachVtermRig();
}

}  // namespace
