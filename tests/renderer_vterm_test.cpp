// The renderer against a real terminal emulator: random runs of the console routines,
// rendered frame by frame into libvterm, must leave every drawn cell (character and
// colours) and the cursor as the console's copy has them, and every cell the program
// never drew as it was.  One run per terminal profile, with fixed seeds.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "console.h"
#include "terminal/terminal_profile.h"
#include "vterm_device.h"

namespace {

int Pick(std::mt19937& random, int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); }

ShortString RandomText(std::mt19937& random) {
  ShortString text;
  const int length = static_cast<int>(Pick(random, 90));
  while (text.length < length) {
    const int kind = Pick(random, 10);
    uint8_t c;
    if (kind < 5) {
      c = static_cast<uint8_t>(32 + Pick(random, 95));
    } else if (kind < 7) {
      c = static_cast<uint8_t>(Pick(random, 256));  // any code, controls and glyphs of 0-31 included
    } else if (kind < 8) {
      constexpr uint8_t controls[] = {7, 8, 10, 13};
      c = controls[Pick(random, 4)];
      if (c == 7 && Pick(random, 4)) c = 8;  // fewer bells
    } else {
      // a run of one character: blanks and box lines, as the form has
      constexpr uint8_t repeated[] = {32, 32, 196, 205, 'x', 0};
      c = repeated[Pick(random, 6)];
      for (int n = static_cast<int>(Pick(random, 30)); n > 0; --n) text.Append(c);
    }
    text.Append(c);
  }
  return text;
}

void RandomOperation(std::mt19937& random) {
  switch (Pick(random, 16)) {
    case 0:
      if (Pick(random, 3) == 0) ClearScreen();
      break;
    case 1:
    case 2:
      PlaceCursor(static_cast<uint8_t>(Pick(random, 83)), static_cast<uint8_t>(Pick(random, 28)));
      break;
    case 3:
      SetForeground(static_cast<uint8_t>(Pick(random, 32)));
      break;
    case 4:
      SetBackground(static_cast<uint8_t>(Pick(random, 16)));
      break;
    case 5: {
      constexpr uint8_t shapes[][2] = {{12, 13}, {255, 12}, {0, 7}, {6, 7}, {32, 0}, {5, 7}};
      const auto& s = shapes[Pick(random, 6)];
      SetCursorShape(s[0], s[1]);
      break;
    }
    case 6:
      PutLine(RandomText(random));
      break;
    case 7:
      PlaceCursor(static_cast<uint8_t>(70 + Pick(random, 11)), 25);  // the last row and column
      PutText(RandomText(random));
      break;
    default:
      PutText(RandomText(random));
  }
}

struct ProfileCase {
  const char* name;
  const char* term;
  bool utf8Locale;
  int rows, columns;
  bool clearFirst;  // as configure and upgrade do; otherwise the shell's screen stays around
};

class RendererVterm : public testing::TestWithParam<ProfileCase> {};

TEST_P(RendererVterm, RandomRunsShowTheCopy) {
  const ProfileCase& c = GetParam();
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    std::mt19937 random(seed);
    VtermRig rig;
    AttachVtermRig(rig, ProfileForTerminal(c.term, c.utf8Locale), c.rows, c.columns);
    ScribbleOnVterm(rig, random);
    if (c.clearFirst || seed % 3 == 0) ClearScreen();
    for (int step = 0; step < 400; ++step) {
      RandomOperation(random);
      if (Pick(random, 3)) continue;
      FlushToVterm(TheScreenCopy());
      const std::string where = std::string(c.name) + " seed " + std::to_string(seed) + " step " + std::to_string(step);
      ASSERT_EQ(VtermMismatch(rig), "") << where;
      if (Pick(random, 40) == 0) {  // suspended or resized: others drew meanwhile, everything again
        ScribbleOnVterm(rig, random);
        ForgetTerminalView(rig.view);
        FlushToVterm(TheScreenCopy());
        ASSERT_EQ(VtermMismatch(rig), "") << where << " after a repaint";
      }
      // Nothing changed: nothing is sent.
      ASSERT_EQ(IdleFrameMismatch(rig), "") << where;
    }
    DetachVtermRig();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, RendererVterm,
    testing::Values(ProfileCase{"xterm_utf8", "xterm-256color", true, 25, 80, true},
                    ProfileCase{"xterm_utf8_unclear", "xterm-256color", true, 25, 80, false},
                    ProfileCase{"xterm_utf8_large", "xterm-256color", true, 30, 100, false},
                    ProfileCase{"screen_utf8", "screen", true, 25, 80, true},
                    ProfileCase{"screen_ascii_large", "screen-256color", false, 30, 100, false},
                    ProfileCase{"linux_utf8", "linux", true, 25, 80, true},
                    ProfileCase{"linux_ascii", "linux", false, 25, 80, false},
                    ProfileCase{"xterm_line_drawing", "xterm", false, 25, 80, true},
                    ProfileCase{"vt100_line_drawing", "vt100", false, 30, 100, false},
                    ProfileCase{"ansi_cp437", "ansi", false, 25, 80, true},
                    ProfileCase{"syncterm_cp437", "syncterm", false, 25, 80, false}),
    [](const testing::TestParamInfo<ProfileCase>& param) { return std::string(param.param.name); });

}  // namespace
