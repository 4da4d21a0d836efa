/*
 * Pushes a whole buffer out through write, sleeping in poll while a non-blocking descriptor is
 * full.
 */
#include "terminal/terminal_write.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

bool WriteAll(int fd, const char* bytes, size_t length) {
  while (length > 0) {
    const ssize_t written = write(fd, bytes, length);
    if (written > 0) {
      bytes += written;
      length -= static_cast<size_t>(written);
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd ready{fd, POLLOUT, 0};
      // No timeout: this waits as long as the descriptor stays full; an interrupted poll leads
      // back to write.
      if (poll(&ready, 1, -1) < 0 && errno != EINTR) return false;
    } else {
      if (written == 0) errno = EIO;  // never spin on a descriptor that takes nothing
      return false;
    }
  }
  return true;
}
