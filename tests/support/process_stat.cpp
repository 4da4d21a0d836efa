#include "process_stat.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdio>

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
