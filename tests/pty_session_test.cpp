// The pseudo-terminal harness itself: the program gets the terminal as its controlling
// terminal, the environment, directory and user asked for, separate standard output and
// error, and no wait outlasts its bound.
#include "demo_program.h"
#include "process_stat.h"
#include "pty_session.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

// The script is one argument to sh -c, so its quotes, redirections and && are for the shell to
// parse. Callers change further fields on the returned options before starting.
PtyOptions Shell(const std::string& script) {
  PtyOptions options;
  options.program = "/bin/sh";
  options.arguments = {"-c", script};
  return options;
}

// Runs a shell script to its end; its standard output.
std::string Output(const PtyOptions& options) {
  PtySession session;
  // EXPECT rather than ASSERT, which can only return from a function without a result; a failed
  // start is recorded and the caller's comparison still runs.
  EXPECT_TRUE(session.Start(options)) << session.Error();
  const ProgramEnd end = session.WaitForEnd();
  // Only a normal exit is required, not status 0: a script whose last command fails shows up
  // through its text.
  EXPECT_TRUE(end.ended && end.exited) << session.StandardError();
  return session.StandardOutput();
}

TEST(PtySession, TheTerminalIsTheControllingTerminalOfTheRightSize) {
  // Opening /dev/tty needs a controlling terminal, and a standard input that is no terminal leaves
  // the output empty. stty prints rows before columns.
  EXPECT_EQ(Output(Shell("test -t 0 && stty size </dev/tty")), "25 80\n");
  PtyOptions large = Shell("stty size </dev/tty");
  large.columns = 132;
  large.rows = 43;
  EXPECT_EQ(Output(large), "43 132\n");
}

TEST(PtySession, WithoutAControllingTerminalDevTtyCannotBeOpened) {
  // A failed redirection on exec ends the shell that runs it; the parentheses confine that to a
  // subshell, so "echo none" is still reached.
  PtyOptions options = Shell("(exec 3</dev/tty) 2>/dev/null && echo opened || echo none");
  options.controllingTerminal = false;
  EXPECT_EQ(Output(options), "none\n");
}

TEST(PtySession, EnvironmentDefaultsAndChanges) {
  EXPECT_EQ(Output(Shell("echo \"$TERM $LANG $LC_ALL\"")), "xterm-256color C.UTF-8 C.UTF-8\n");
  // Without a colon, ${LC_ALL-unset} gives "unset" only for an absent variable, not an empty one,
  // so the null entry must really remove it.
  PtyOptions changed = Shell("echo \"$TERM ${LC_ALL-unset} $EXTRA\"");
  changed.environment = {{"TERM", "linux"}, {"LC_ALL", nullptr}, {"EXTRA", "yes"}};
  EXPECT_EQ(Output(changed), "linux unset yes\n");
}

TEST(PtySession, WorkingDirectoryAndHookBeforeExec) {
  PtyOptions options = Shell("pwd; umask");
  // Moved in whole: g++ 12 at -O3 takes a literal assigned to a std::string for an overlapping copy.
  options.workingDirectory = std::string("/");
  // The file mode mask survives exec, so the shell can report what the hook set.
  options.beforeExec = [] { umask(077); };
  EXPECT_EQ(Output(options), "/\n0077\n");
}

TEST(PtySession, StandardOutputErrorAndTerminalApart) {
  PtySession session;
  ASSERT_TRUE(session.Start(Shell("echo out; echo err >&2; echo tty >/dev/tty")));
  session.WaitForEnd();
  EXPECT_EQ(session.StandardOutput(), "out\n");
  EXPECT_EQ(session.StandardError(), "err\n");
  // The terminal's output processing turns the newline into "\r\n"; the two separate streams keep
  // it bare.
  EXPECT_EQ(session.TerminalOutput(), "tty\r\n");
  EXPECT_NE(session.RowText(1).find("tty"), std::string::npos);
}

TEST(PtySession, AsAnotherUserThroughAPrefixCommand) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to change user";
  if (access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "setpriv (util-linux) is not installed";
  PtyOptions options = DemoOptions({"wait"});
  // setpriv refuses a group change without a choice about supplementary groups; "--" ends its own
  // options.
  options.prefix = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
  PtySession session;
  ASSERT_TRUE(session.Start(options)) << session.Error();
  EXPECT_TRUE(session.WaitForText(1, "demo wait ready")) << session.StandardError();
  EXPECT_TRUE(EndDemo(session, "x"));
}

TEST(PtySession, WaitsAreBoundedAndTheChildIsKilledAtTheEnd) {
  pid_t pid;
  const auto started = std::chrono::steady_clock::now();
  {
    PtySession session;
    // With exec, sleep takes over the shell's process, so Pid() is the sleeper itself.
    ASSERT_TRUE(session.Start(Shell("exec sleep 30")));
    pid = session.Pid();
    EXPECT_FALSE(session.WaitForText(1, "never", 200));
    EXPECT_FALSE(session.WaitForEnd(200).ended);
  }
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
  // Signal 0 only tests for existence, and a zombie still exists: the session must have reaped its
  // child as well as killed it.
  EXPECT_NE(kill(pid, 0), 0) << "the child outlived its session";
}

// Still running: there and not a zombie waiting to be reaped.
bool ProcessRunning(pid_t pid) {
  const char state = ProcessState(ProcessStat(std::to_string(pid)));
  return state != 0 && state != 'Z';
}

TEST(PtySession, TheChildEndsWhenTheTestIsKilled) {
  // A test killed where it stands (a time-out) runs no destructor.  Its program here
  // ignores the terminal's hang-up, so only the harness can end it.
  int pidPipe[2];
  ASSERT_EQ(pipe(pidPipe), 0);
  const pid_t test = fork();
  ASSERT_GE(test, 0);
  if (test == 0) {
    PtySession session;
    // An ignored signal stays ignored across exec, so sleep inherits the trap. "ready" comes after
    // it, so the pid is reported only once the trap is set.
    const bool started = session.Start(Shell("trap '' HUP; echo ready >/dev/tty; exec sleep 30"));
    const pid_t program = started && session.WaitForText(1, "ready") ? session.Pid() : -1;
    [[maybe_unused]] const ssize_t n = write(pidPipe[1], &program, sizeof program);
    pause();
    _exit(0);
  }
  // With this copy of the write end open, the read below would block forever if the forked test
  // died before writing.
  close(pidPipe[1]);
  pid_t program = -1;
  const bool told = read(pidPipe[0], &program, sizeof program) == sizeof program;
  close(pidPipe[0]);
  kill(test, SIGKILL);
  waitpid(test, nullptr, 0);
  ASSERT_TRUE(told && program > 0) << "the program did not start";
  // At most 250 rounds of 20 ms, 5 seconds: far less than the sleep's 30, so an end seen here is
  // not its own.
  for (int i = 0; i < 250 && ProcessRunning(program); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(ProcessRunning(program)) << "the program outlived the test that started it";
  if (ProcessRunning(program)) kill(program, SIGKILL);
}

TEST(PtySession, NoDescriptorOfTheTestLeaksIntoTheProgram) {
  const int leak = open("/dev/null", O_RDONLY);  // without O_CLOEXEC
  ASSERT_GE(leak, 0);
  // ls opens the directory on the lowest free number; an inherited descriptor 3 would push it to 4
  // and lengthen the list.
  EXPECT_EQ(Output(Shell("exec ls /proc/self/fd")), "0\n1\n2\n3\n") << "3 is ls's own directory";
  close(leak);
}

TEST(PtySession, AProgramThatCannotBeRunEndsWith127) {
  PtyOptions options;
  options.program = "/nonexistent/program";
  PtySession session;
  // Start succeeds even here: the failure appears only as the child's exit status and its message
  // on standard error.
  ASSERT_TRUE(session.Start(options));
  const ProgramEnd end = session.WaitForEnd();
  EXPECT_TRUE(end.exited && end.status == 127);
  EXPECT_NE(session.StandardError().find("/nonexistent/program"), std::string::npos);
}

}  // namespace
