#include "files/new_names.h"

#include <sys/random.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "files/directory_search.h"

namespace {

constexpr char Digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr size_t SuffixLength = 8;
// Room for the file's name between the leading '.' and the '.' before the suffix.
constexpr size_t Room = FileNameCapacity - 2 - SuffixLength;

size_t KeptLength(const char* finalName) {
  const size_t length = std::strlen(finalName);
  return length > Room ? Room : length;
}

}  // namespace

void MakeNewName(char (&newName)[FileNameCapacity + 1], const char* finalName) {
  static unsigned counter = 0;
  uint8_t random[SuffixLength];
  if (getrandom(random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
    // No entropy yet: the process, the time and a counter still give a fresh name.
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // 64 bits on every machine (unsigned long has 32 on armhf and i386); each byte is taken
    // from the top of the mix, where its bits vary most.
    uint64_t mix = static_cast<uint64_t>(now.tv_nsec) ^ (static_cast<uint64_t>(getpid()) << 20) ^
                   (static_cast<uint64_t>(now.tv_sec) << 32) ^ ++counter;
    for (uint8_t& byte : random) {
      mix = mix * 6364136223846793005ULL + 1442695040888963407ULL;
      byte = static_cast<uint8_t>(mix >> 56);
    }
  }
  const size_t length = KeptLength(finalName);
  size_t at = 0;
  newName[at++] = '.';
  std::memcpy(newName + at, finalName, length);
  at += length;
  newName[at++] = '.';
  for (uint8_t byte : random) newName[at++] = Digits[byte % (sizeof Digits - 1)];
  newName[at] = 0;
}

bool IsNewNameOf(const char* entry, const char* finalName) {
  const size_t length = KeptLength(finalName);
  if (std::strlen(entry) != 1 + length + 1 + SuffixLength || entry[0] != '.' || entry[1 + length] != '.')
    return false;
  char kept[FileNameCapacity + 1];
  std::memcpy(kept, finalName, length);
  kept[length] = 0;
  char middle[FileNameCapacity + 1];
  std::memcpy(middle, entry + 1, length);
  middle[length] = 0;
  if (!EntryNameMatches(kept, middle, false)) return false;
  const char* suffix = entry + 2 + length;
  for (size_t i = 0; i < SuffixLength; ++i)
    if (suffix[i] == 0 || std::strchr(Digits, suffix[i]) == nullptr) return false;
  return true;
}
