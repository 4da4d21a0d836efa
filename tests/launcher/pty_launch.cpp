/*
 * Opens a pseudo-terminal and prepares it from the parent's side, then forks a child that can take
 * it as its controlling terminal before becoming the requested program. The terminal comes first,
 * then the optional pipes, then the argument and environment arrays, so that the child finds its
 * memory ready after the fork. Descriptors gather in PtyChild, where -1 means not open, which lets
 * one clean-up serve failures at different stages. Trouble up to the fork returns false with a
 * reason; later trouble shows as exit status 127.
 */
#include "pty_launch.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace {

void SetNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// A change drops the existing entries of that name before adding its own, so a later change wins:
// {"TERM","a"} then {"TERM","b"} leaves only TERM=b, and a final nullptr leaves none.
std::vector<std::string> BuildEnvironment(const PtyLaunch& launch) {
  std::vector<std::pair<std::string, std::string>> variables;
  if (launch.inheritEnvironment) {
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const char* equals = std::strchr(*entry, '=');
      if (equals != nullptr) variables.emplace_back(std::string(*entry, static_cast<size_t>(equals - *entry)), equals + 1);
    }
  } else {
    for (const char* name : {"PATH", "HOME"})
      if (const char* value = std::getenv(name)) variables.emplace_back(name, value);
  }
  for (const auto& change : launch.environment) {
    auto same = [&](const auto& v) { return v.first == change.first; };
    variables.erase(std::remove_if(variables.begin(), variables.end(), same), variables.end());
    if (change.second != nullptr) variables.emplace_back(change.first, change.second);
  }
  std::vector<std::string> entries;
  for (const auto& [name, value] : variables) entries.push_back(name + "=" + value);
  return entries;
}

// The pointers borrow the strings' own buffers, so the vector must outlive them unchanged; the
// closing nullptr ends the array for exec.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// In the child between fork and exec: only async-signal-safe calls.
[[noreturn]] void FailInChild(const char* what) {
  // Fetched before the first write, which could change errno.
  const char* why = std::strerror(errno);
  [[maybe_unused]] ssize_t n = write(STDERR_FILENO, what, std::strlen(what));
  n = write(STDERR_FILENO, ": ", 2);
  n = write(STDERR_FILENO, why, std::strlen(why));
  n = write(STDERR_FILENO, "\n", 1);
  _exit(127);
}

struct ChildSetup {
  const PtyLaunch& launch;
  const char* slaveName;
  int out;  // the write ends of the output pipes, or -1
  int err;
  char** argv;
  char** envp;
  // Taken before the fork; a different getppid() in the child means the starter died before the
  // death signal was armed, so none would come.
  pid_t parent;
};

[[noreturn]] void RunChild(const ChildSetup& setup) {
  // Ended with its starter, however that ends.  (A command that changes the user, such as
  // setpriv, clears this; the terminal's hang-up then ends the program.)
  if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != setup.parent) _exit(127);
  // Ignored signals stay ignored across exec, and so does the blocked mask cleared below.
  for (int sig = 1; sig < NSIG; ++sig)
    if (sig != SIGKILL && sig != SIGSTOP) signal(sig, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  const rlimit noCore{0, 0};  // crash tests leave no core files behind
  setrlimit(RLIMIT_CORE, &noCore);
  // Only a session leader without a terminal can take one with TIOCSCTTY, so this precedes the
  // ioctl.
  if (setsid() < 0) FailInChild("setsid");
  int input;
  if (setup.launch.controllingTerminal) {
    input = open(setup.slaveName, O_RDWR);
    if (input < 0 || ioctl(input, TIOCSCTTY, 0) != 0) FailInChild("controlling terminal");
  } else {
    input = open("/dev/null", O_RDWR);
  }
  const int out = setup.out >= 0 ? setup.out : input;
  const int err = setup.err >= 0 ? setup.err : input;
  if (input < 0 || dup2(input, STDIN_FILENO) < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0)
    FailInChild("standard descriptors");
  // Runs after dup2, when the descriptors still needed are 0, 1 and 2.
  close_range(STDERR_FILENO + 1, ~0U, 0);  // nothing of the starter's own leaks into the program
  if (!setup.launch.directory.empty() && chdir(setup.launch.directory.c_str()) != 0) FailInChild("chdir");
  if (setup.launch.beforeExec) setup.launch.beforeExec();
  // The search uses the PATH of this process, not the one in envp; it returns only on failure.
  execvpe(setup.argv[0], setup.argv, setup.envp);
  FailInChild(setup.argv[0]);
}

// The terminal, sized and with the typed-ahead keys in it; false with why.
bool OpenTerminal(const PtyLaunch& launch, PtyChild& child, char (&slaveName)[128], std::string& why) {
  child.master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (child.master < 0 || grantpt(child.master) != 0 || unlockpt(child.master) != 0 ||
      ptsname_r(child.master, slaveName, sizeof slaveName) != 0) {
    why = std::string("no pseudo-terminal: ") + std::strerror(errno);
    return false;
  }
  // Set before the fork, so the program never sees another size at its start.
  winsize size{};
  size.ws_col = static_cast<unsigned short>(launch.columns);
  size.ws_row = static_cast<unsigned short>(launch.rows);
  ioctl(child.master, TIOCSWINSZ, &size);
  child.slave = open(slaveName, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (child.slave < 0 || tcgetattr(child.slave, &child.modeBefore) != 0) {
    why = std::string("cannot open ") + slaveName;
    return false;
  }
  SetNonBlocking(child.master);  // typed-ahead keys that do not fit fail the start, never hang it
  // A short write counts as failure too: 10 keys with 6 taken fails the start.
  if (!launch.typedAhead.empty() && write(child.master, launch.typedAhead.data(), launch.typedAhead.size()) !=
                                        static_cast<ssize_t>(launch.typedAhead.size())) {
    why = "typed-ahead keys not taken";
    return false;
  }
  return true;
}

void CloseChild(PtyChild& child) {
  CloseFd(child.master);
  CloseFd(child.slave);
  CloseFd(child.stdoutPipe);
  CloseFd(child.stderrPipe);
}

}  // namespace

// Overwrites child without closing what it held, so descriptors from an earlier launch must be
// closed first.
bool LaunchOnPty(const PtyLaunch& launch, PtyChild& child, std::string& why) {
  child = PtyChild{};
  char slaveName[128];
  if (!OpenTerminal(launch, child, slaveName, why)) {
    CloseChild(child);
    return false;
  }
  int out[2] = {-1, -1}, err[2] = {-1, -1};
  if (launch.separateOutput && (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)) {
    why = "no pipes";
    for (int fd : {out[0], out[1], err[0], err[1]})
      if (fd >= 0) close(fd);
    CloseChild(child);
    return false;
  }
  std::vector<std::string> command = launch.command;
  std::vector<std::string> environment = BuildEnvironment(launch);
  std::vector<char*> argv = Pointers(command);
  std::vector<char*> envp = Pointers(environment);
  const ChildSetup setup{launch, slaveName, out[1], err[1], argv.data(), envp.data(), getpid()};
  child.pid = fork();
  if (child.pid == 0) RunChild(setup);
  // The parent drops its write ends, or its reads would never reach end of file. This comes before
  // the fork check so that CloseChild can release the read ends if the fork failed.
  if (launch.separateOutput) {
    close(out[1]);
    close(err[1]);
    child.stdoutPipe = out[0];
    child.stderrPipe = err[0];
    SetNonBlocking(child.stdoutPipe);
    SetNonBlocking(child.stderrPipe);
  }
  if (child.pid < 0) {
    why = "fork failed";
    CloseChild(child);
    return false;
  }
  return true;
}
