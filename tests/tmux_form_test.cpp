// configure in tmux, the terminal many sysops run it in: the box drawn whole for each
// of the names tmux answers to, and a typical run to a saved file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "scratch_directory.h"

namespace {

std::string Shell(const std::string& command) {
  std::string output;
  FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  if (!pipe) return output;
  std::array<char, 4096> chunk;
  for (size_t n; (n = fread(chunk.data(), 1, chunk.size(), pipe)) > 0;) output.append(chunk.data(), n);
  pclose(pipe);
  return output;
}

std::string Repeat(const std::string& piece, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += piece;
  return s;
}

// A tmux server of the test's own (its own socket), one 80x25 window running configure.
class TmuxWindow {
 public:
  TmuxWindow(const std::string& directory, const std::string& term, const std::string& locale)
      : tmux_("tmux -L varnholt-test-" + std::to_string(getpid()) + " -f /dev/null") {
    Shell(tmux_ + " kill-server");
    const std::string program = "env TERM=" + term + " LANG=" + locale + " LC_ALL=" + locale + " " +
                                CONFIGURE_BINARY + "; echo $? > status; sleep 30";
    Shell(tmux_ + " new-session -d -x 80 -y 25 -c '" + directory + "' \"" + program + "\"");
  }
  ~TmuxWindow() { Shell(tmux_ + " kill-server"); }

  std::string Row(int row) {
    const std::string screen = Shell(tmux_ + " capture-pane -p");
    size_t start = 0;
    for (int i = 1; i < row && start != std::string::npos; ++i) {
      start = screen.find('\n', start);
      if (start != std::string::npos) ++start;
    }
    if (start == std::string::npos) return "";
    return screen.substr(start, screen.find('\n', start) - start);
  }
  bool WaitForRow(int row, const std::string& text) {
    for (int i = 0; i < 100; ++i) {
      if (Row(row).find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  void Keys(const std::string& keys) { Shell(tmux_ + " send-keys " + keys); }
  std::string Cursor() { return Shell(tmux_ + " display -p '#{cursor_flag} #{cursor_x},#{cursor_y}'"); }

 private:
  std::string tmux_;
};

class TmuxForm : public testing::Test {
 protected:
  void SetUp() override {
    if (Shell("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
  }
  ScratchDirectory directory;
};

TEST_F(TmuxForm, BoxDrawnWholeForEachName) {
  const struct {
    const char* term;
    const char* locale;
    std::string corner, line, side;
  } cases[] = {
      {"tmux-256color", "C.UTF-8", "┌", "─", "│"},
      {"screen", "C.UTF-8", "┌", "─", "│"},
      {"screen-256color", "C", "+", "-", "|"},
  };
  for (const auto& c : cases) {
    TmuxWindow window(directory.path, c.term, c.locale);
    const std::string where = std::string(c.term) + " " + c.locale;
    ASSERT_TRUE(window.WaitForRow(25, "Esc. To Exit & Save")) << where;
    EXPECT_EQ(window.Row(5), c.corner + Repeat(c.line, 78) + (c.corner == "+" ? "+" : "┐")) << where;
    EXPECT_EQ(window.Row(6), c.side + "Sysops Name                          : System Operator" +
                                 std::string(24, ' ') + c.side)
        << where;
    EXPECT_EQ(window.Row(9).size(), window.Row(5).size()) << where;
    EXPECT_EQ(window.Cursor(), "0 79,5\n") << where << ": hidden, at the end of the marked row";
  }
}

TEST_F(TmuxForm, TypicalRunSavesTheEditedValue) {
  TmuxWindow window(directory.path, "tmux-256color", "C.UTF-8");
  ASSERT_TRUE(window.WaitForRow(8, "C:\\Ra\\Dorinfo1.Def"));
  window.Keys("Down Down Enter");
  ASSERT_TRUE(window.WaitForRow(1, "Configuration"));
  for (int i = 0; i < 100 && window.Cursor() != "1 58,7\n"; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(window.Cursor(), "1 58,7\n") << "shown, right after the value";
  window.Keys("x Enter Escape");
  ASSERT_TRUE(window.WaitForRow(23, "Do you wish to Save & Exit? (Y/N) ->"));
  window.Keys("y");
  for (int i = 0; i < 100 && !PathExists("status"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(ReadBytes("status"), "0\n");
  EXPECT_EQ(ReadBytes("tarnwick.cfg"), "System Operator\r\nFerrandel\r\nC:\\Ra\\Dorinfo1.DefX\r\n");
}

}  // namespace
