/*
 * Starts a program on a pseudo-terminal and plays both user and terminal for it, keeping what it
 * sends and when the last byte came. StartOnPty has to succeed first; then Type and ReadFrame take
 * turns, and WaitForEnd reaps the child and closes the master. ReadFrame and WaitForEnd both go
 * through ReadSome, which adds each chunk to the caller's string and to program.output and lets
 * Answer reply to the program's questions. Nothing reads in the background, so output and
 * questions wait until one of the two is called.
 */
#include "pty_run.h"

#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "pty_launch.h"

namespace {

int MillisecondsSince(std::chrono::steady_clock::time_point then) {
  return static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - then).count());
}

// The questions in what the program sent since the last look, answered as a terminal would.
void Answer(PtyProgram& program) {
  std::string answers;
  const std::string& out = program.output;
  for (size_t at = out.find('\x1b', program.scanned); at != std::string::npos; at = out.find('\x1b', at + 1)) {
    if (out.compare(at, 3, "\x1b[c") == 0) answers += "\x1b[?62;22c";
    if (out.compare(at, 4, "\x1b[?u") == 0 && program.answersKeyboardProtocol) answers += "\x1b[?0u";
  }
  program.scanned = out.size() > 4 ? out.size() - 4 : 0;
  if (!answers.empty()) [[maybe_unused]] const ssize_t n = write(program.master, answers.data(), answers.size());
}

// One read of what is waiting, after at most `waitMs`; false when nothing came.
bool ReadSome(PtyProgram& program, std::string& into, int waitMs) {
  if (program.ended) return false;
  pollfd ready{program.master, POLLIN, 0};
  // poll takes a negative wait as no limit. ReadFrame reads the clock once for its loop test and
  // again for the wait, so the time left can drop below zero in between.
  if (poll(&ready, 1, waitMs < 0 ? 0 : waitMs) <= 0) return false;
  char chunk[65536];
  const ssize_t got = read(program.master, chunk, sizeof chunk);
  if (got <= 0) {
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return true;
    program.ended = true;  // EIO: every descriptor of the terminal's other side is closed
    return false;
  }
  program.lastOutput = std::chrono::steady_clock::now();
  into.append(chunk, static_cast<size_t>(got));
  program.output.append(chunk, static_cast<size_t>(got));
  Answer(program);
  return true;
}

}  // namespace

bool StartOnPty(PtyProgram& program, const std::vector<std::string>& argv, const char* term, const char* locale,
                const char* directory, const std::vector<std::pair<std::string, std::string>>& more) {
  PtyLaunch launch;
  launch.command = argv;
  launch.inheritEnvironment = true;
  launch.environment = {{"TERM", term}, {"LANG", locale}, {"LC_ALL", locale}};
  for (const auto& setting : more) launch.environment.push_back({setting.first, setting.second.c_str()});
  launch.directory = directory;
  // The caller sets this flag before the start, so it is carried over the reset that clears the
  // pid, output and times of an earlier run.
  const bool keyboard = program.answersKeyboardProtocol;
  program = PtyProgram{};
  program.answersKeyboardProtocol = keyboard;
  // Taken before the launch, so times measured from it include creating the process.
  program.started = std::chrono::steady_clock::now();
  PtyChild child;
  std::string why;
  if (!LaunchOnPty(launch, child, why)) return false;
  close(child.slave);  // only the program holds it now: its end shows as EIO on the master
  program.pid = child.pid;
  program.master = child.master;
  return true;
}

void Type(PtyProgram& program, const std::string& keys) {
  for (size_t sent = 0; sent < keys.size();) {
    const ssize_t n = write(program.master, keys.data() + sent, keys.size() - sent);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {  // the terminal's input is full until the program reads
      pollfd room{program.master, POLLOUT, 0};
      // Gives up after three seconds without room; the remaining keys are dropped and the caller
      // is not told.
      if (poll(&room, 1, 3000) <= 0) return;
      continue;
    }
    if (n <= 0) return;
    sent += static_cast<size_t>(n);
  }
}
std::string ReadFrame(PtyProgram& program, int quietMs, int timeoutMs) {
  std::string frame;
  const auto start = std::chrono::steady_clock::now();
  while (frame.empty() && !program.ended && MillisecondsSince(start) < timeoutMs)
    ReadSome(program, frame, timeoutMs - MillisecondsSince(start));
  // timeoutMs no longer applies here: each chunk starts a new wait of quietMs, and the frame ends
  // with the first wait that passes in silence.
  while (!frame.empty() && ReadSome(program, frame, quietMs)) {
  }
  return frame;
}

PtyEnd WaitForEnd(PtyProgram& program, std::string& rest, int timeoutMs) {
  PtyEnd end;
  const auto start = std::chrono::steady_clock::now();
  while (!program.ended && MillisecondsSince(start) < timeoutMs) ReadSome(program, rest, 50);
  // wait4 below blocks until the child is gone, so one that still holds its terminal is killed
  // first.
  if (!program.ended) kill(program.pid, SIGKILL);
  int status = 0;
  rusage usage{};
  while (wait4(program.pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  end.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - program.started).count();
  // After the kill program.ended is still false, so such a run never counts as exited, even if it
  // finished by itself just before the signal.
  end.exited = program.ended && WIFEXITED(status);
  end.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  end.maxResidentKilobytes = usage.ru_maxrss;
  close(program.master);
  program.master = -1;
  return end;
}
