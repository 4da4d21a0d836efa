/*
 * Gives a test a directory of its own and reads back what was left there. The constructor
 * remembers the current directory, creates a new one under TMPDIR or /tmp and moves into it, so
 * relative paths land there; the destructor moves back before it removes the tree. A snapshot is a
 * sorted map from names to kind, permissions and content, so two taken before and after an action
 * compare with ==.
 */
#include "scratch_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

ScratchDirectory::ScratchDirectory() {
  char here[PATH_MAX];
  if (!getcwd(here, sizeof here)) throw std::runtime_error("getcwd failed");
  previous = here;
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/varnholt-test-XXXXXX";
  // mkdtemp writes the chosen name over the X's in place, so the pattern must be a writable
  // string.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path = pattern;
  if (chdir(path.c_str()) != 0) throw std::runtime_error("chdir failed");
}

ScratchDirectory::~ScratchDirectory() {
  if (chdir(previous.c_str()) != 0) {
    // Nowhere to go back to; the removal below still works with the absolute path.
  }
  // With an error_code, remove_all reports a failed removal there instead of throwing out of the
  // destructor.
  std::error_code ignored;
  // Entries a test made read-only still go: the directory's own bits are what count.
  std::filesystem::remove_all(path, ignored);
}

void WriteBytes(const std::string& path, const std::string& bytes, mode_t mode) {
  const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (descriptor < 0) throw std::runtime_error("cannot create " + path);
  const ssize_t written = write(descriptor, bytes.data(), bytes.size());
  close(descriptor);
  if (written != static_cast<ssize_t>(bytes.size())) throw std::runtime_error("cannot write " + path);
  // open's mode is cut by the umask and ignored for a file that already exists; chmod sets the
  // exact bits in both cases.
  chmod(path.c_str(), mode);
}

// A file that cannot be opened reads as an empty string, just like an empty one.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

bool PathExists(const std::string& path) {
  struct stat status;
  return lstat(path.c_str(), &status) == 0;
}

DirectorySnapshot SnapshotDirectory(const std::string& path) {
  DirectorySnapshot snapshot;
  DIR* directory = opendir(path.c_str());
  if (!directory) return snapshot;
  while (const dirent* entry = readdir(directory)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::string full = path + "/" + name;
    struct stat status;
    if (lstat(full.c_str(), &status) != 0) continue;
    EntrySnapshot item{'?', status.st_mode & 07777, ""};
    if (S_ISREG(status.st_mode)) item = {'f', item.permissions, ReadBytes(full)};
    else if (S_ISDIR(status.st_mode)) item.kind = 'd';
    else if (S_ISFIFO(status.st_mode)) item.kind = 'p';
    else if (S_ISSOCK(status.st_mode)) item.kind = 's';
    else if (S_ISCHR(status.st_mode)) item.kind = 'c';
    else if (S_ISBLK(status.st_mode)) item.kind = 'b';
    else if (S_ISLNK(status.st_mode)) {
      char target[PATH_MAX];
      // readlink adds no terminating zero, so the length it returns bounds the string; a failure
      // gives an empty target.
      const ssize_t length = readlink(full.c_str(), target, sizeof target);
      item = {'l', 0, std::string(target, length > 0 ? static_cast<size_t>(length) : 0)};
    }
    snapshot[name] = item;
  }
  closedir(directory);
  return snapshot;
}

std::string Describe(const DirectorySnapshot& snapshot) {
  std::ostringstream text;
  for (const auto& [name, entry] : snapshot) {
    text << "  " << entry.kind << ' ' << std::oct << entry.permissions << std::dec << ' ' << name << " ("
         << entry.content.size() << " bytes)\n";
  }
  return text.str();
}
