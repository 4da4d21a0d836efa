#include "process_stat.h"

#include <elf.h>
#include <fcntl.h>
#include <poll.h>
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

// The poll calls of the machine a process runs on, from its executable's ELF header: that is
// the kernel's own machine, also when the tests and the program run under a user-mode
// emulator (then /proc shows the emulator's calls, on the emulator's pointers).
struct PollCalls {
  long poll = -1, ppoll = -1, ppollTime64 = -1, read = -1;
};
PollCalls PollCallsOf(pid_t pid) {
  std::array<unsigned char, 20> header{};
  const int file = open(("/proc/" + std::to_string(pid) + "/exe").c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return {};
  const ssize_t n = read(file, header.data(), header.size());
  close(file);
  if (n != static_cast<ssize_t>(header.size()) || std::memcmp(header.data(), "\x7f" "ELF", 4) != 0) return {};
  const int machine = header[18] | header[19] << 8;  // e_machine: every machine here is little-endian
  switch (machine) {
    case EM_X86_64: return {7, 271, -1, 0};
    case EM_AARCH64: return {-1, 73, -1, 63};
    case EM_386: return {168, 309, 414, 3};
    case EM_ARM: return {168, 336, 414, 3};
    default: return {};
  }
}

// The call the process is blocked in and its first three arguments, from /proc/<pid>/syscall.
struct BlockedCall {
  long number = -1;
  unsigned long long arguments[3] = {};
};
BlockedCall CallOf(pid_t pid) {
  BlockedCall call;
  std::array<char, 512> text;
  const int file = open(("/proc/" + std::to_string(pid) + "/syscall").c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return call;
  const ssize_t n = read(file, text.data(), text.size() - 1);
  close(file);
  if (n <= 0) return call;
  text[static_cast<size_t>(n)] = '\0';
  if (std::sscanf(text.data(), "%ld %llx %llx %llx", &call.number, &call.arguments[0], &call.arguments[1],
                  &call.arguments[2]) != 4)
    call.number = -1;
  return call;
}

// The poll the process is blocked in, from /proc/<pid>/syscall and its first descriptor.
struct BlockedPoll {
  bool polling = false;
  bool untimed = false;
  pollfd first{};
};

BlockedPoll PollOf(pid_t pid) {
  BlockedPoll blocked;
  std::array<char, 512> text;
  const std::string entry = "/proc/" + std::to_string(pid);
  const int file = open((entry + "/syscall").c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return blocked;
  const ssize_t n = read(file, text.data(), text.size() - 1);
  close(file);
  if (n <= 0) return blocked;
  text[static_cast<size_t>(n)] = '\0';
  long number = -1;
  unsigned long long fds = 0, count = 0, timeout = 0;
  if (std::sscanf(text.data(), "%ld %llx %llx %llx", &number, &fds, &count, &timeout) != 4 || count == 0)
    return blocked;
  const PollCalls calls = PollCallsOf(pid);
  if (number == calls.poll) blocked = {true, static_cast<int>(timeout) < 0, {}};
  if (number == calls.ppoll || number == calls.ppollTime64) blocked = {true, timeout == 0, {}};
  if (!blocked.polling) return blocked;
  // Read through /proc/<pid>/mem, whose 64-bit offset reaches a 64-bit emulator's pointers
  // from a 32-bit test too.
  const int memory = open((entry + "/mem").c_str(), O_RDONLY | O_CLOEXEC);
  if (memory < 0) return {};
  blocked.polling = pread(memory, &blocked.first, sizeof blocked.first, static_cast<off_t>(fds)) ==
                    static_cast<ssize_t>(sizeof blocked.first);
  close(memory);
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

bool WaitsBetweenLookingAgain(pid_t pid) {
  const BlockedCall call = CallOf(pid);
  const PollCalls calls = PollCallsOf(pid);
  return call.number >= 0 && (call.number == calls.ppoll || call.number == calls.ppollTime64) &&
         call.arguments[0] == 0 && call.arguments[1] == 0;
}

bool BlockedInRead(pid_t pid) {
  const BlockedCall call = CallOf(pid);
  return call.number >= 0 && call.number == PollCallsOf(pid).read;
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
