// configure in tmux, the terminal many sysops run it in: the box drawn whole for each
// of the names tmux answers to (xterm's too, which many set inside tmux although tmux
// does not do all that xterm does), and a typical run to a saved file.
#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <chrono>
#include <string>
#include <thread>

#include "command_output.h"
#include "emulator.h"
#include "process_stat.h"
#include "pty_session.h"
#include "scratch_directory.h"

namespace {

std::string Shell(const std::string& command) { return CommandOutput(command + " 2>/dev/null"); }

// Whether a process of the group is still running (an ended one may stay a zombie for a
// while, until whoever inherited it reaps it).
bool GroupRunning(pid_t group) {
  DIR* proc = opendir("/proc");
  if (!proc) return kill(-group, 0) == 0;
  bool running = false;
  while (const dirent* entry = readdir(proc)) {
    if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
    const std::string stat = ProcessStat(entry->d_name);
    if (ProcessGroup(stat) == group && ProcessState(stat) != 'Z') running = true;
  }
  closedir(proc);
  return running;
}

std::string Repeat(const std::string& piece, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += piece;
  return s;
}

// A tmux server of the test's own: started as its child, not as a daemon, and killed
// by the kernel if the test dies first (a time-out), so that it never outlives the test
// with configure running in it.
pid_t StartTmuxServer(const std::string& socket) {
  const pid_t parent = getpid();
  const pid_t server = fork();
  if (server != 0) return server;
  if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) _exit(127);
  const int null = open("/dev/null", O_RDWR);
  if (null < 0 || dup2(null, STDIN_FILENO) < 0 || dup2(null, STDOUT_FILENO) < 0 || dup2(null, STDERR_FILENO) < 0)
    _exit(127);
  execlp("tmux", "tmux", "-D", "-S", socket.c_str(), "-f", "/dev/null", static_cast<char*>(nullptr));
  _exit(127);
}

bool IsSocket(const std::string& path) {
  struct stat found {};
  return stat(path.c_str(), &found) == 0 && S_ISSOCK(found.st_mode);
}

// What the pane signals once configure has ended and its status is written.
constexpr const char* EndedChannel = "configure-ended";

// One 80x25 window running configure, on that server.
class TmuxWindow {
 public:
  TmuxWindow(const std::string& directory, const std::string& term, const std::string& locale)
      : socket_("/tmp/varnholt-tmux-" + std::to_string(getpid())), tmux_("tmux -S " + socket_ + " -f /dev/null") {
    unlink(socket_.c_str());
    server_ = StartTmuxServer(socket_);
    // Until the server listens: a client that found no server would start a daemon of its own.
    for (int i = 0; i < 250 && server_ > 0 && !IsSocket(socket_); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!IsSocket(socket_)) return;
    const std::string program = std::string("env ASAN_OPTIONS=") + ProgramSanitizerOptions + " TERM=" + term + " LANG=" + locale + " LC_ALL=" + locale + " " +
                                ShellCommandFor(CONFIGURE_BINARY) + "; echo \\$? > status; " + tmux_ +
                                " wait-for -S " + EndedChannel;
    Shell(tmux_ + " new-session -d -x 80 -y 25 -c '" + directory + "' \"" + program + "\"");
    panePid_ = std::atoi(Shell(tmux_ + " display -p '#{pane_pid}'").c_str());
  }
  // The server hangs up on the window; whatever still runs in it after a while is killed,
  // so that no program outlives the test.
  ~TmuxWindow() {
    if (IsSocket(socket_)) Shell(tmux_ + " kill-server");
    if (panePid_ > 0) {
      for (int i = 0; i < 100 && GroupRunning(panePid_); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      kill(-panePid_, SIGKILL);
    }
    if (server_ > 0) {
      int status;
      bool reaped = false;
      for (int i = 0; i < 100 && !(reaped = waitpid(server_, &status, WNOHANG) == server_); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      if (!reaped) {
        kill(server_, SIGKILL);
        waitpid(server_, &status, 0);
      }
    }
    unlink(socket_.c_str());
  }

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
  // Until configure has ended and the pane's shell has written its status (tmux keeps a
  // signal that came before the wait); bounded, so that a program that never ends fails
  // the test instead of holding it.
  bool WaitForEnd() { return std::system(("timeout 60 " + tmux_ + " wait-for " + EndedChannel).c_str()) == 0; }
  std::string Cursor() { return Shell(tmux_ + " display -p '#{cursor_flag} #{cursor_x},#{cursor_y}'"); }

 private:
  std::string socket_;
  std::string tmux_;
  pid_t server_ = -1;
  pid_t panePid_ = 0;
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
    std::string topLeft, topRight, bottomLeft, bottomRight, line, side;
  } cases[] = {
      {"tmux-256color", "C.UTF-8", "┌", "┐", "└", "┘", "─", "│"},
      {"xterm-256color", "C.UTF-8", "┌", "┐", "└", "┘", "─", "│"},
      {"screen", "C.UTF-8", "┌", "┐", "└", "┘", "─", "│"},
      {"screen-256color", "C", "+", "+", "+", "+", "-", "|"},
  };
  for (const auto& c : cases) {
    TmuxWindow window(directory.path, c.term, c.locale);
    const std::string where = std::string(c.term) + " " + c.locale;
    ASSERT_TRUE(window.WaitForRow(25, "Esc. To Exit & Save")) << where;
    EXPECT_EQ(window.Row(5), c.topLeft + Repeat(c.line, 78) + c.topRight) << where;
    EXPECT_EQ(window.Row(6), c.side + "Sysops Name                          : System Operator" +
                                 std::string(24, ' ') + c.side)
        << where;
    EXPECT_EQ(window.Row(7), c.side + "BBS Name                             : Ferrandel" + std::string(30, ' ') + c.side)
        << where;
    EXPECT_EQ(window.Row(9), c.bottomLeft + Repeat(c.line, 78) + c.bottomRight) << where;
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
  ASSERT_TRUE(window.WaitForEnd()) << "configure did not end";
  EXPECT_EQ(ReadBytes("status"), "0\n");
  EXPECT_EQ(ReadBytes("tarnwick.cfg"), "System Operator\r\nFerrandel\r\nC:\\Ra\\Dorinfo1.DefX\r\n");
}

}  // namespace
