#pragma once
// A fresh directory of its own for each test, made the current directory while the test
// runs, and small helpers to lay out and inspect files in it.
#include <sys/stat.h>

#include <map>
#include <ostream>
#include <string>

struct ScratchDirectory {
  std::string path;      // absolute
  std::string previous;  // the current directory before
  ScratchDirectory();
  ~ScratchDirectory();   // back to the previous directory, everything below removed
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
};

void WriteBytes(const std::string& path, const std::string& bytes, mode_t mode = 0644);
std::string ReadBytes(const std::string& path);
bool PathExists(const std::string& path);  // without following a last symbolic link

// What a directory holds, hidden entries included: each name with its kind, permission
// bits and (for regular files) content, so that "nothing changed" is one comparison.
struct EntrySnapshot {
  char kind;  // f file, d directory, l link, p FIFO, s socket, c/b device
  mode_t permissions;
  std::string content;  // a file's bytes, or a link's target
  bool operator==(const EntrySnapshot&) const = default;
};
inline void PrintTo(const EntrySnapshot& entry, std::ostream* out) {
  *out << entry.kind << " mode " << std::oct << entry.permissions << std::dec << ", " << entry.content.size()
       << " bytes";
}
using DirectorySnapshot = std::map<std::string, EntrySnapshot>;
DirectorySnapshot SnapshotDirectory(const std::string& path = ".");
std::string Describe(const DirectorySnapshot& snapshot);
