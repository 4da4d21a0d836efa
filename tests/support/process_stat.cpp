#include "process_stat.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdint>
#include <cstring>

std::string ProcessStat(const std::string& pid) {
  std::array<char, 1024> text;
  const int file = open(("/proc/" + pid + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return "";
  const ssize_t n = read(file, text.data(), text.size());
  close(file);
  return n > 0 ? std::string(text.data(), static_cast<size_t>(n)) : "";
}

namespace {

// The fields after the command's name, which may hold anything: " state parent group ...".
const char* AfterName(const std::string& stat) {
  const size_t name = stat.rfind(')');
  return name == std::string::npos ? nullptr : stat.c_str() + name + 1;
}

}  // namespace

char ProcessState(const std::string& stat) {
  char state = 0;
  const char* fields = AfterName(stat);
  return fields != nullptr && std::sscanf(fields, " %c", &state) == 1 ? state : 0;
}

int ProcessGroup(const std::string& stat) {
  char state = 0;
  int parent = 0, group = -1;
  const char* fields = AfterName(stat);
  return fields != nullptr && std::sscanf(fields, " %c %d %d", &state, &parent, &group) == 3 ? group : -1;
}

namespace {

// The poll the process is blocked in, from /proc/<pid>/syscall and its first descriptor.
struct BlockedPoll {
  bool polling = false;
  bool untimed = false;
  pollfd first{};
};

BlockedPoll PollOf(pid_t pid) {
  BlockedPoll blocked;
  std::array<char, 512> text;
  const int file = open(("/proc/" + std::to_string(pid) + "/syscall").c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return blocked;
  const ssize_t n = read(file, text.data(), text.size() - 1);
  close(file);
  if (n <= 0) return blocked;
  text[static_cast<size_t>(n)] = '\0';
  long number = -1;
  unsigned long long fds = 0, count = 0, timeout = 0;
  if (std::sscanf(text.data(), "%ld %llx %llx %llx", &number, &fds, &count, &timeout) != 4 || count == 0)
    return blocked;
#ifdef SYS_poll
  if (number == SYS_poll) blocked = {true, static_cast<int>(timeout) < 0, {}};
#endif
  if (number == SYS_ppoll) blocked = {true, timeout == 0, {}};
  if (!blocked.polling) return blocked;
  iovec local{&blocked.first, sizeof blocked.first};
  iovec remote{reinterpret_cast<void*>(static_cast<uintptr_t>(fds)), sizeof blocked.first};
  blocked.polling = process_vm_readv(pid, &local, 1, &remote, 1, 0) == static_cast<ssize_t>(sizeof blocked.first);
  return blocked;
}

}  // namespace

bool WaitsForInputWithoutTimeLimit(pid_t pid) {
  const BlockedPoll blocked = PollOf(pid);
  return blocked.polling && blocked.untimed && (blocked.first.events & POLLIN) != 0 &&
         (blocked.first.events & POLLOUT) == 0;
}

bool WaitsForRoomToWrite(pid_t pid) {
  const BlockedPoll blocked = PollOf(pid);
  return blocked.polling && (blocked.first.events & POLLOUT) != 0;
}

long ReadCalls(pid_t pid) {
  std::array<char, 512> text;
  const int file = open(("/proc/" + std::to_string(pid) + "/io").c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return -1;
  const ssize_t n = read(file, text.data(), text.size() - 1);
  close(file);
  if (n <= 0) return -1;
  text[static_cast<size_t>(n)] = '\0';
  const char* line = std::strstr(text.data(), "syscr:");
  long calls = -1;
  return line != nullptr && std::sscanf(line, "syscr: %ld", &calls) == 1 ? calls : -1;
}
