/*
 * Runs a command under strace in a process group of its own and learns what happened from the
 * files both write into a temporary folder. Start forks through Launch, WaitUntilStopped polls the
 * record for the injected stop and takes the program's pid from that line, and Continue needs that
 * pid. WaitForEnd waits for strace and reads the ending from the same record. CallsBefore makes
 * one complete run and counts its lines, to find where a later run should stop.
 */
#include "traced_stop.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <thread>

#include "child_exit.h"
#include "command_output.h"
#include "emulator.h"
#include "scratch_directory.h"

namespace {

constexpr auto Bound = std::chrono::seconds(60);

std::string ReadWhole(const std::string& path) { return PathExists(path) ? ReadBytes(path) : std::string(); }

bool EndRecorded(const std::string& record) {
  return record.find("+++ exited with ") != std::string::npos || record.find("+++ killed by ") != std::string::npos;
}

// The words are complete before the fork: strace and its options, "--" so that strace takes no
// later word as its own option, then the program and its arguments. The command must not be empty,
// as at(0) throws. A failed fork comes back as -1.
pid_t Launch(const std::vector<std::string>& options, const std::vector<std::string>& command,
             const std::string& directory, const std::string& folder) {
  std::vector<std::string> words = {"strace", "-f", "-o", folder + "/record"};
  words.insert(words.end(), options.begin(), options.end());
  words.push_back("--");
  const std::vector<std::string> run = CommandFor(command.at(0));
  words.insert(words.end(), run.begin(), run.end());
  words.insert(words.end(), command.begin() + 1, command.end());
  const pid_t child = fork();
  if (child == 0) {
    // A group of its own lets kill(-strace, ...) reach strace and the program together.
    setpgid(0, 0);
    const int out = open((folder + "/out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open((folder + "/err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int none = open("/dev/null", O_RDONLY);
    if (out < 0 || err < 0 || none < 0 || chdir(directory.c_str()) != 0) _exit(127);
    dup2(none, 0);
    dup2(out, 1);
    dup2(err, 2);
    // A sanitizer's leak check stops the threads with ptrace, which strace holds already.
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    ExecWords(words);
  }
  return child;
}

}  // namespace

std::string WhyStraceUnavailable() {
  if (UnderEmulator()) return "strace would trace the emulator's calls, not the program's";
  if (std::system("strace -o /dev/null true >/dev/null 2>&1") != 0) return "strace is not installed or may not trace here";
  return "";
}

// mkdtemp writes the final name over the X's, so it needs a writable array, not a literal.
TracedStop::TracedStop() {
  char name[] = "/tmp/traced-stop-XXXXXX";
  if (mkdtemp(name) != nullptr) folder = name;
}

TracedStop::~TracedStop() {
  if (strace > 0) {
    kill(-strace, SIGKILL);
    if (program > 0) kill(program, SIGKILL);
    waitpid(strace, nullptr, 0);
  }
  // Nothing more to do when the removal fails: the folder is under /tmp.
  if (!folder.empty() && std::system(("rm -rf '" + folder + "'").c_str()) != 0) folder.clear();
}

bool TracedStop::Start(const std::vector<std::string>& options, const std::vector<std::string>& command,
                       const std::string& directory) {
  strace = Launch(options, command, directory, folder);
  return strace > 0;
}

// Looks every 2 ms, for 60 seconds at most. With -f each line begins with a pid, so "4711 ---
// stopped by SIGSTOP ---" sets program to 4711. The stop is looked for before the end, so a record
// holding both still counts as stopped.
bool TracedStop::WaitUntilStopped() {
  const auto deadline = std::chrono::steady_clock::now() + Bound;
  while (std::chrono::steady_clock::now() < deadline) {
    const std::string record = Record();
    const size_t at = record.find("--- stopped by SIGSTOP ---");
    if (at != std::string::npos) {
      const size_t lineStart = record.rfind('\n', at);
      program = std::atoi(record.c_str() + (lineStart == std::string::npos ? 0 : lineStart + 1));
      return program > 0;
    }
    if (EndRecorded(record) || waitpid(strace, nullptr, WNOHANG) == strace) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

// The guard matters: kill with a pid of -1 would signal every process this user may signal.
void TracedStop::Continue() {
  if (program > 0) kill(program, SIGCONT);
}

// Waits for strace rather than the program, so that the record is complete when it is read.
int TracedStop::WaitForEnd() {
  int status = 0;
  if (!WaitForChildExit(strace, Bound, status)) {
    kill(-strace, SIGKILL);
    if (program > 0) kill(program, SIGKILL);
    waitpid(strace, nullptr, 0);
    strace = -1;
    return -1;
  }
  strace = -1;
  const std::string record = Record();
  const size_t exited = record.rfind("+++ exited with ");
  // 16 is the length of the searched text, so "+++ exited with 3 +++" gives 3. The last such line
  // counts, because -f records the ends of child processes too.
  if (exited != std::string::npos) return std::atoi(record.c_str() + exited + 16);
  const size_t killed = record.rfind("+++ killed by SIG");
  if (killed == std::string::npos) return -1;
  // Skipping 17 characters drops "SIG" as well: "+++ killed by SIGKILL +++" leaves KILL, which
  // matches signal 9 and gives 137.
  std::istringstream name(record.substr(killed + 17));
  std::string signal;
  name >> signal;
  for (int sig = 1; sig < 32; ++sig) {
    const char* abbreviation = sigabbrev_np(sig);
    if (abbreviation != nullptr && signal == abbreviation) return 128 + sig;
  }
  return -1;
}

std::string TracedStop::Record() const { return ReadWhole(folder + "/record"); }
std::string TracedStop::Out() const { return ReadWhole(folder + "/out"); }
std::string TracedStop::Err() const { return ReadWhole(folder + "/err"); }

// The matching line is not counted: a match on the fourth counted line gives 3, and on the first
// gives 0. A run that did not start or end gives -1, as does a record without a match.
int CallsBefore(const std::vector<std::string>& options, const std::vector<std::string>& command,
                const std::string& directory, const std::function<bool(const std::string&)>& found) {
  TracedStop run;
  if (!run.Start(options, command, directory) || run.WaitForEnd() < 0) return -1;
  std::istringstream lines(run.Record());
  int calls = 0;
  for (std::string line; std::getline(lines, line);) {
    // "PID name(...": a call; "PID --- ..." and "PID +++ ..." are signals and the end.
    const size_t space = line.find(' ');
    if (space == std::string::npos || line.compare(space + 1, 3, "---") == 0 || line.compare(space + 1, 3, "+++") == 0)
      continue;
    if (found(line)) return calls;
    ++calls;
  }
  return -1;
}
