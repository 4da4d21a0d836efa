/*
 * Alternates a non-blocking waitpid, which alone gives the status, with a poll on the child's
 * pidfd, which only wakes the loop.
 */
#include "child_exit.h"

#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

bool WaitForChildExit(pid_t child, std::chrono::milliseconds bound, int& status) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
  for (;;) {
    // Asked before the time left is checked, so a child that has already ended is reaped even with
    // a bound of 0.
    const pid_t ended = waitpid(child, &status, WNOHANG);
    if (ended == child) break;
    if (ended < 0 && errno != EINTR) break;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      if (pidfd >= 0) close(pidfd);
      return false;
    }
    if (pidfd >= 0) {
      pollfd end = {pidfd, POLLIN, 0};
      // The result is not needed: whether readable, timed out or interrupted, the loop asks
      // waitpid again.
      poll(&end, 1, static_cast<int>(left.count()));
    } else {
      // A kernel or emulator without pidfds: a short nap between looks.
      std::this_thread::sleep_for(std::min(left, std::chrono::milliseconds(2)));
    }
  }
  if (pidfd >= 0) close(pidfd);
  return true;
}
