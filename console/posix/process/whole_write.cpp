#include "process/whole_write.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "process/monotonic_clock.h"

namespace {

// Waits until fd takes bytes again; false when it never will or the time ran out.
bool WaitForRoom(int fd, const WriteWait& wait, long long deadline) {
  int timeout = -1;
  if (deadline >= 0) {
    timeout = MillisecondsUntil(deadline);
    if (timeout == 0) {
      errno = EAGAIN;
      return false;
    }
  }
  pollfd ready[2] = {{fd, POLLOUT, 0}, {wait.wakeFd, POLLIN, 0}};
  const int count = poll(ready, wait.wakeFd >= 0 ? 2 : 1, timeout);
  if (count < 0) return errno == EINTR;
  if (count == 0) {
    errno = EAGAIN;
    return false;
  }
  if (wait.wakeFd >= 0 && ready[1].revents != 0 && wait.onWake != nullptr) wait.onWake();
  if ((ready[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0 && (ready[0].revents & POLLOUT) == 0) {
    errno = EIO;  // gone: waiting longer would only spin
    return false;
  }
  return true;
}

}  // namespace

bool WriteAll(int fd, const char* bytes, size_t length, const WriteWait& wait) {
  const long long deadline = wait.milliseconds >= 0 ? NowMicroseconds() + wait.milliseconds * 1000LL : -1;
  while (length > 0) {
    const ssize_t written = write(fd, bytes, length);
    if (written > 0) {
      bytes += written;
      length -= static_cast<size_t>(written);
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!WaitForRoom(fd, wait, deadline)) return false;
    } else {
      if (written == 0) errno = EIO;  // never spin on a descriptor that takes nothing
      return false;
    }
  }
  return true;
}
