#pragma once
// Runs a real program in a pseudo-terminal of its own, as its controlling terminal,
// with its output shown on a libvterm screen: keys go in, the screen, the terminal's
// mode, standard output and standard error and the way it ended come out.  Every wait
// is bounded; the child is killed and waited for when the session ends, and killed by
// the kernel if the test itself dies first (a crash, a time-out).
#include <sys/types.h>
#include <termios.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "vterm_screen.h"

constexpr int DefaultWaitMilliseconds = 5000;

// ASAN_OPTIONS for the programs the tests run on a terminal.  In a sanitizer build a
// program's leak check at exit stops the program under ptrace, and a terminal's hang-up
// (SIGHUP with SIGCONT, as when a test closes the terminal just as the program ends)
// cancels that stop: the check then waits for ever, at full speed.  So programs on a
// terminal run without it; their leaks are checked under valgrind in the other builds.
// Without sanitizers the setting is not read.
extern const char* const ProgramSanitizerOptions;

struct PtyOptions {
  std::string program;
  std::vector<std::string> arguments;  // after the program's own name
  std::string workingDirectory;        // empty: the test's own
  // A command put in front of the program, e.g. {"setpriv", "--reuid=65534", "--"}.
  std::vector<std::string> prefix;
  // The terminal's size; 0x0 is a terminal that reports none (the screen is then 80x25).
  int columns = 80;
  int rows = 25;
  // False: the program runs in a session of its own with no controlling terminal.
  bool controllingTerminal = true;
  // The environment: PATH and HOME from the test, TERM=xterm-256color, LANG and
  // LC_ALL C.UTF-8, then these (a value of nullptr removes the variable).
  std::vector<std::pair<std::string, const char*>> environment;
  // Runs in the child just before exec (after the terminal is set up), e.g. to drop
  // capabilities.  Only async-signal-safe calls belong here.
  std::function<void()> beforeExec;
  // Bytes in the terminal's input before the program starts, as if typed ahead.
  std::string typedAhead;
  // The terminal answers requests (DECRQSS for its cursor style, DA2...) as libvterm does;
  // false: it answers DA1 alone, which every terminal answers, as many terminals do.
  bool answersRequests = false;
  // The terminal answers the keyboard protocol's question (CSI ? u), as kitty does.
  bool answersKeyboardProtocol = false;
  // The terminal answers nothing at all, not even DA1.
  bool answersNothing = false;
  // Bytes the terminal took before the program started (the user's own cursor shape...).
  std::string shownBefore;
};

// How the program ended.
struct ProgramEnd {
  bool ended = false;   // false: still running (or stopped) when the wait ran out
  bool exited = false;  // exited with status; otherwise killed by signal
  int status = -1;
  int signal = 0;
};

class PtySession {
 public:
  PtySession() = default;
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // Starts the program; false (with the reason in Error()) when it could not.
  bool Start(const PtyOptions& options);
  const std::string& Error() const { return error_; }
  pid_t Pid() const { return pid_; }

  // Bytes as typed on the keyboard.
  void Send(const std::string& bytes);
  // Takes what the program has written so far, waiting at most that long for some;
  // false when nothing came.
  bool Pump(int milliseconds = 0);

  // Waits (feeding the screen) until the condition holds; false when the wait ran out.
  // It also gives up, after a last look, once the program has ended.
  bool WaitUntil(const std::function<bool()>& condition, int milliseconds = DefaultWaitMilliseconds);
  // The text (UTF-8) appears somewhere in the row.
  bool WaitForText(int row, const std::string& text, int milliseconds = DefaultWaitMilliseconds);
  bool WaitForCursor(int column, int row, int milliseconds = DefaultWaitMilliseconds);
  // Waits for the program to end, taking its last output.
  ProgramEnd WaitForEnd(int milliseconds = DefaultWaitMilliseconds);
  // Waits for the program to stop (SIGSTOP, SIGTSTP...); the signal that stopped it, or 0.
  int WaitForStop(int milliseconds = DefaultWaitMilliseconds);
  bool Running();

  void Signal(int sig);
  // The terminal changes size: the program gets SIGWINCH; the screen is resized too.
  void Resize(int columns, int rows);
  // The terminal goes away (the window closes): the master side is closed.
  void CloseTerminal();
  // The terminal stops reading what the program writes (Scroll Lock, a stopped SSH
  // client): nothing is taken from the master side until ResumeReading.
  void StopReading() { reading_ = false; }
  void ResumeReading() { reading_ = true; }

  // Bytes shown on the screen as if another program wrote on the terminal (a kernel
  // message, wall): what the program must draw again when asked to.
  void ShowOnScreen(const std::string& bytes);

  VtermScreen& Screen() { return *screen_; }
  std::string RowText(int row) { return screen_->RowText(row); }
  // The terminal's mode as it was just before the program started, and as it is now.
  const termios& ModeBefore() const { return modeBefore_; }
  termios ModeNow() const;
  // Bytes typed but not yet read by anyone (what a shell would get next).
  int PendingInput() const;
  // The same once the program has ended, whatever the mode it left (a canonical mode counts
  // only whole lines): what the shell would read next, echoed or not.
  int PendingInputAfterEnd() const;

  const std::string& StandardOutput() const { return stdout_; }
  const std::string& StandardError() const { return stderr_; }
  // Everything the program wrote to the terminal, as sent.
  const std::string& TerminalOutput() const { return terminalOutput_; }

 private:
  void Reap(int flags);
  void TakeLastOutput();
  void CloseAll();

  pid_t pid_ = -1;
  int master_ = -1;
  int slave_ = -1;  // kept open, so that the terminal's mode can be read after the end
  int stdoutPipe_ = -1;
  int stderrPipe_ = -1;
  std::unique_ptr<VtermScreen> screen_;
  termios modeBefore_{};
  std::string stdout_, stderr_, terminalOutput_;
  std::string error_;
  ProgramEnd end_;
  int stopSignal_ = 0;
  bool reading_ = true;
  bool answers_ = false;
  bool answersKeyboard_ = false;
  bool answersNothing_ = false;
};

// The fields of two terminal modes that a program may change; empty when they agree,
// else a line naming each difference.
std::string ModeDifferences(const termios& expected, const termios& actual);
