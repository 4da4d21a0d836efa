#include "process_stat.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>

std::string ProcessStat(const std::string& pid) {
  std::array<char, 1024> text;
  const int file = open(("/proc/" + pid + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return "";
  const ssize_t n = read(file, text.data(), text.size());
  close(file);
  return n > 0 ? std::string(text.data(), static_cast<size_t>(n)) : "";
}

char ProcessState(const std::string& stat) {
  const size_t name = stat.rfind(')');  // after the command's name, which may hold anything
  return name != std::string::npos && name + 2 < stat.size() ? stat[name + 2] : 0;
}
