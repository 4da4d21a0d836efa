#include "emulator.h"

#include <elf.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// The ELF machine this build's programs are made for.
constexpr unsigned BuildMachine =
#if defined(__aarch64__)
    EM_AARCH64;
#elif defined(__arm__)
    EM_ARM;
#elif defined(__x86_64__)
    EM_X86_64;
#elif defined(__i386__)
    EM_386;
#else
    EM_NONE;
#endif

// The file a command name runs: itself when it has a slash, else the first match on PATH.
std::string Resolve(const std::string& program) {
  if (program.find('/') != std::string::npos) return program;
  const char* path = std::getenv("PATH");
  std::string folders = path != nullptr ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= folders.size()) {
    const size_t end = std::min(folders.find(':', start), folders.size());
    const std::string candidate = folders.substr(start, end - start) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return program;
}

bool OfBuildMachine(const std::string& file) {
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  unsigned char header[EI_NIDENT + 4] = {};
  const bool read = ::read(fd, header, sizeof header) == static_cast<ssize_t>(sizeof header);
  close(fd);
  if (!read || std::memcmp(header, ELFMAG, SELFMAG) != 0) return false;
  // e_machine follows e_type, both 16 bits in the file's byte order (little-endian here).
  const unsigned machine = header[EI_NIDENT + 2] | (header[EI_NIDENT + 3] << 8);
  return machine == BuildMachine;
}

}  // namespace

std::string Emulator() { return TEST_EMULATOR; }

bool UnderEmulator() { return !Emulator().empty(); }

std::vector<std::string> CommandFor(const std::string& program) {
  if (!UnderEmulator()) return {program};
  const std::string file = Resolve(program);
  if (!OfBuildMachine(file)) return {program};
  // qemu runs the file; -0 gives the program the name it was run as (its argv[0]).
  return {Emulator(), "-0", program, file};
}

std::string ShellCommandFor(const std::string& program) {
  std::string words;
  for (const std::string& word : CommandFor(program)) words += "'" + word + "' ";
  return words;
}
