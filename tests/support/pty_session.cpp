/*
 * Runs a program on a pseudo-terminal and shows its output on an emulated screen. Start launches
 * it and takes over the descriptors, the pid and the terminal mode from before the run. From then
 * on output comes in through Pump, which feeds the screen, collects both pipes and writes the
 * terminal's answers back, while Reap records stops, continues and the end. The waiting methods
 * alternate the two until their condition or deadline is met. Nothing runs in the background, so
 * what the program wrote shows up only once something pumps.
 */
#include "pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "emulator.h"
#include "pty_launch.h"

namespace {

// Of libvterm's answers, those to DA1 (CSI ? ... c): what a terminal that answers nothing
// else still says.
std::string PrimaryAttributesOf(const std::string& answers) {
  // An answer is kept when only digits and semicolons stand between its three-byte opening and a
  // final c: ESC [ ? 1 ; 2 c stays, while ESC [ ? 1 2 ; 1 $ y is dropped, because the scan stops
  // at the dollar sign.
  std::string kept;
  for (size_t at = answers.find("\x1b[?"); at != std::string::npos; at = answers.find("\x1b[?", at + 1)) {
    const size_t end = answers.find_first_not_of("0123456789;", at + 3);
    if (end != std::string::npos && answers[end] == 'c') kept += answers.substr(at, end + 1 - at);
  }
  return kept;
}


using Clock = std::chrono::steady_clock;

int MillisecondsLeft(Clock::time_point deadline) {
  // The cast cuts off fractions, so less than a whole millisecond left already counts as a
  // deadline reached.
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left <= 0 ? 0 : static_cast<int>(left);
}

// Setting the descriptor to -1 makes a second call harmless and lets poll pass over the entry.
void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

}  // namespace

const char* const ProgramSanitizerOptions = "detect_leaks=0";

namespace {

// Drains fd into text; false (and fd closed) at its end.
bool ReadAvailable(int& fd, std::string& text) {
  // The loop leaves only on EAGAIN or at the end, so the descriptor must be non-blocking; a
  // blocking one would hold the test here once the data ran out.
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got > 0) {
      text.append(buffer, static_cast<size_t>(got));
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    CloseFd(fd);  // end of file, or EIO once the terminal is gone
    return false;
  }
}

}  // namespace

PtySession::~PtySession() {
  // A program already reaped is left alone, as its pid may belong to another process by now.
  // SIGKILL also ends a stopped program, so the wait that follows does not hang on one.
  if (pid_ > 0 && !end_.ended) {
    kill(pid_, SIGKILL);
    int status;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  CloseAll();
}

void PtySession::CloseAll() {
  CloseFd(master_);
  CloseFd(slave_);
  CloseFd(stdoutPipe_);
  CloseFd(stderrPipe_);
}

bool PtySession::Start(const PtyOptions& options) {
  PtyLaunch launch;
  // The prefix comes first, then the program as CommandFor gives it, then the arguments, so a
  // prefix such as setpriv receives the rest as the command to run.
  launch.command = options.prefix;
  const std::vector<std::string> program = CommandFor(options.program);
  launch.command.insert(launch.command.end(), program.begin(), program.end());
  launch.command.insert(launch.command.end(), options.arguments.begin(), options.arguments.end());
  launch.environment = {{"TERM", "xterm-256color"},
                        {"LANG", "C.UTF-8"},
                        {"LC_ALL", "C.UTF-8"},
                        {"ASAN_OPTIONS", ProgramSanitizerOptions}};
  launch.environment.insert(launch.environment.end(), options.environment.begin(), options.environment.end());
  launch.directory = options.workingDirectory;
  launch.columns = options.columns;
  launch.rows = options.rows;
  launch.controllingTerminal = options.controllingTerminal;
  launch.separateOutput = true;
  launch.beforeExec = options.beforeExec;
  launch.typedAhead = options.typedAhead;
  PtyChild child;
  if (!LaunchOnPty(launch, child, error_)) return false;
  pid_ = child.pid;
  master_ = child.master;
  slave_ = child.slave;
  stdoutPipe_ = child.stdoutPipe;
  stderrPipe_ = child.stderrPipe;
  modeBefore_ = child.modeBefore;
  const bool sized = options.rows > 0 && options.columns > 0;
  screen_ = std::make_unique<VtermScreen>(sized ? options.rows : 25, sized ? options.columns : 80);
  // Fed before the first Pump, so that the program's own output lands on top of it.
  screen_->Feed(options.shownBefore);
  answers_ = options.answersRequests;
  answersKeyboard_ = options.answersKeyboardProtocol;
  answersNothing_ = options.answersNothing;
  return true;
}

void PtySession::Send(const std::string& bytes) {
  size_t sent = 0;
  const auto deadline = Clock::now() + std::chrono::milliseconds(DefaultWaitMilliseconds);
  // A write may take only part of the bytes: if 6 of 10 go in, the next attempt starts at offset 6
  // with the remaining 4. The deadline is looked at only when the terminal refuses input, not
  // after progress.
  while (sent < bytes.size() && master_ >= 0) {
    const ssize_t n = write(master_, bytes.data() + sent, bytes.size() - sent);
    if (n > 0) {
      sent += static_cast<size_t>(n);
    } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      if (MillisecondsLeft(deadline) == 0) return;  // the program takes no input: give up
      Pump(10);  // a program blocked on output takes no input either
    } else {
      return;
    }
  }
}

bool PtySession::Pump(int milliseconds) {
  // While reading is stopped the master is given to poll as -1, which it ignores; the two pipes
  // are still drained.
  const int master = reading_ ? master_ : -1;
  pollfd ready[3] = {{master, POLLIN, 0}, {stdoutPipe_, POLLIN, 0}, {stderrPipe_, POLLIN, 0}};
  if (master < 0 && stdoutPipe_ < 0 && stderrPipe_ < 0) return false;
  if (poll(ready, 3, milliseconds) <= 0) return false;
  // Any event counts, not just POLLIN: a hang-up must also lead to a read, since that is what
  // finds the end and closes the descriptor.
  if (ready[0].revents != 0 && master >= 0) {
    const size_t before = terminalOutput_.size();
    // ReadAvailable closes this copy at the end of the terminal, so master_ itself is set to -1
    // further down. Until then the last bytes are still fed to the screen, but no answer is
    // written to the closed descriptor.
    int fd = master_;
    const bool open = ReadAvailable(fd, terminalOutput_);
    screen_->Feed(std::string_view(terminalOutput_).substr(before));
    std::string answers = screen_->TakeAnswers();
    if (!answers_) answers = PrimaryAttributesOf(answers);
    // libvterm knows no keyboard protocol: its answer is put first, as it was asked first.
    if (answersKeyboard_ && terminalOutput_.find("\x1b[?u", before > 4 ? before - 4 : 0) != std::string::npos)
      answers.insert(0, "\x1b[?0u");
    if (open && !answersNothing_ && !answers.empty())
      [[maybe_unused]] const ssize_t n = write(master_, answers.data(), answers.size());
    if (!open) master_ = -1;
  }
  if (ready[1].revents != 0 && stdoutPipe_ >= 0) ReadAvailable(stdoutPipe_, stdout_);
  if (ready[2].revents != 0 && stderrPipe_ >= 0) ReadAvailable(stderrPipe_, stderr_);
  // Reaching the end of a descriptor also counts as something having come, even with no bytes.
  return true;
}

void PtySession::TakeLastOutput() {
  // Until the terminal has been quiet a while and both pipes are at their end: a
  // pseudo-terminal hands on what was written a little later.
  const auto deadline = Clock::now() + std::chrono::milliseconds(1000);
  // Only empty rounds after both pipes have closed are counted, and any output sets the count back
  // to 0. Three in a row end the loop; if another process keeps a pipe open, the one-second
  // deadline does.
  int quiet = 0;
  while (MillisecondsLeft(deadline) > 0 && quiet < 3) {
    const bool got = Pump(10);
    quiet = got || stdoutPipe_ >= 0 || stderrPipe_ >= 0 ? 0 : quiet + 1;
  }
}

void PtySession::Reap(int flags) {
  // Once the end is recorded waitpid is not called again, so end_ keeps the first and only result.
  if (pid_ <= 0 || end_.ended) return;
  int status;
  // Stops and continues are asked for as well as the end. Each call takes at most one change of
  // state, and with WNOHANG a result of 0 means there was none.
  const pid_t got = waitpid(pid_, &status, flags | WUNTRACED | WCONTINUED);
  if (got != pid_) return;
  if (WIFSTOPPED(status)) {
    stopSignal_ = WSTOPSIG(status);
  } else if (WIFCONTINUED(status)) {
    stopSignal_ = 0;
  } else {
    end_.ended = true;
    end_.exited = WIFEXITED(status);
    end_.status = end_.exited ? WEXITSTATUS(status) : -1;
    end_.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  }
}

bool PtySession::Running() {
  // A stopped program still counts as running, as only an exit or a fatal signal sets ended.
  Reap(WNOHANG);
  return pid_ > 0 && !end_.ended;
}

bool PtySession::WaitUntil(const std::function<bool()>& condition, int milliseconds) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    // Pumping before the first look lets a wait of 0 milliseconds succeed on output that is
    // already there.
    Pump(0);
    if (condition()) return true;
    Reap(WNOHANG);
    // The last output may arrive after the end is noticed, so it is collected before the condition
    // gets its final look.
    if (end_.ended) {
      TakeLastOutput();
      return condition();
    }
    const int left = MillisecondsLeft(deadline);
    if (left == 0) return false;
    // Slices of at most 20 ms let the loop notice the program's end, or a condition that does not
    // depend on output, without waiting out the whole time.
    Pump(std::min(left, 20));
  }
}

bool PtySession::WaitForText(int row, const std::string& text, int milliseconds) {
  return WaitUntil([&] { return screen_->RowText(row).find(text) != std::string::npos; }, milliseconds);
}

bool PtySession::WaitForCursor(int column, int row, int milliseconds) {
  return WaitUntil([&] { return screen_->CursorColumn() == column && screen_->CursorRow() == row; },
                   milliseconds);
}

ProgramEnd PtySession::WaitForEnd(int milliseconds) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    // Reaping comes before the deadline check, so a program that has already ended is reported
    // even with a wait of 0.
    Reap(WNOHANG);
    if (end_.ended || MillisecondsLeft(deadline) == 0) break;
    // Output is taken during the wait because a program blocked on a full terminal or pipe could
    // not get as far as its exit.
    Pump(std::min(MillisecondsLeft(deadline), 10));
  }
  if (end_.ended) TakeLastOutput();
  return end_;
}

int PtySession::WaitForStop(int milliseconds) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    Reap(WNOHANG);
    if (stopSignal_ != 0) {
      // What it wrote just before stopping may still be on its way through the terminal.
      const auto settled = Clock::now() + std::chrono::milliseconds(1000);
      while (Pump(30) && MillisecondsLeft(settled) > 0) {
      }
      return stopSignal_;
    }
    // No stop has been seen at this point, so the value returned is 0.
    if (end_.ended || MillisecondsLeft(deadline) == 0) return stopSignal_;
    Pump(std::min(MillisecondsLeft(deadline), 10));
  }
}

void PtySession::Signal(int sig) {
  // After the end has been reaped the pid may be reused, and the signal would hit a stranger.
  if (pid_ > 0 && !end_.ended) kill(pid_, sig);
}

void PtySession::Resize(int columns, int rows) {
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  if (master_ >= 0) ioctl(master_, TIOCSWINSZ, &size);  // the kernel sends SIGWINCH
}

// Pump skips the master from here on but goes on reading the pipes, so what the program says about
// the hang-up is still collected.
void PtySession::CloseTerminal() { CloseFd(master_); }

void PtySession::ShowOnScreen(const std::string& bytes) { screen_->Feed(bytes); }

termios PtySession::ModeNow() const {
  // Starts zeroed, so a mode that cannot be read comes back as all zeros.
  termios mode{};
  tcgetattr(slave_, &mode);
  return mode;
}

int PtySession::PendingInputAfterEnd() const {
  termios mode{};
  if (tcgetattr(slave_, &mode) != 0) return -1;
  termios raw = mode;
  // With ICANON on, an unfinished line is not counted: "ab" without a newline gives 0, and 2 once
  // the flag is off. TCSANOW leaves the waiting input in place, where TCSAFLUSH would discard it.
  // The mode belongs to the terminal, not to this descriptor, so it is put back after the count.
  raw.c_lflag &= static_cast<tcflag_t>(~ICANON);
  tcsetattr(slave_, TCSANOW, &raw);
  const int count = PendingInput();
  tcsetattr(slave_, TCSANOW, &mode);
  return count;
}

int PtySession::PendingInput() const {
  // A poll first hands on what is still on its way from the master side, which the count
  // alone misses.
  pollfd typed{slave_, POLLIN, 0};
  poll(&typed, 1, 0);
  // Stays -1 when the terminal cannot be asked, which sets a failure apart from an empty input.
  int count = -1;
  ioctl(slave_, FIONREAD, &count);
  return count;
}

std::string ModeDifferences(const termios& expected, const termios& actual) {
  std::string differences;
  char line[96];
  auto compare = [&](const char* name, unsigned long a, unsigned long b) {
    // Equal fields add nothing. If only ECHO (0x8) was cleared, the line reads "c_lflag: expected
    // 0x8a3b, got 0x8a33".
    if (a == b) return;
    std::snprintf(line, sizeof line, "%s: expected 0x%lx, got 0x%lx\n", name, a, b);
    differences += line;
  };
  compare("c_iflag", expected.c_iflag, actual.c_iflag);
  compare("c_oflag", expected.c_oflag, actual.c_oflag);
  compare("c_cflag", expected.c_cflag, actual.c_cflag);
  compare("c_lflag", expected.c_lflag, actual.c_lflag);
  compare("input speed", cfgetispeed(&expected), cfgetispeed(&actual));
  compare("output speed", cfgetospeed(&expected), cfgetospeed(&actual));
  for (int i = 0; i < NCCS; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "c_cc[%d]", i);
    compare(name, expected.c_cc[i], actual.c_cc[i]);
  }
  return differences;
}
