// The hidden new files' names on Windows, as on Linux: ".<name>.<random suffix>".
#include <windows.h>

#include <cstdint>
#include <cstring>

#include "files/new_names.h"
#include "helpers.h"

namespace {

constexpr char Digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr size_t SuffixLength = 8;
// The name's share of the capacity once two dots and the suffix are taken off, so that the longest
// new name just fits. Longer final names are cut to it.
constexpr size_t Room = FileNameCapacity - 2 - SuffixLength;

size_t KeptLength(const char* finalName) {
  const size_t length = std::strlen(finalName);
  return length > Room ? Room : length;
}

}  // namespace

void MakeNewName(char (&newName)[FileNameCapacity + 1], const char* finalName) {
  // Kept between calls and stirred with the counter and the process number, so that two names made
  // at the same counter value still differ.
  static uint64_t mix = 0;
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  mix ^= static_cast<uint64_t>(now.QuadPart) ^ (static_cast<uint64_t>(GetCurrentProcessId()) << 32);
  const size_t length = KeptLength(finalName);
  size_t at = 0;
  newName[at++] = '.';
  std::memcpy(newName + at, finalName, length);
  at += length;
  newName[at++] = '.';
  for (size_t i = 0; i < SuffixLength; ++i) {
    mix = mix * 6364136223846793005ULL + 1442695040888963407ULL;
    // The top byte is used because the low bits of such a multiply-and-add sequence repeat soon.
    // It gives 0 to 255, and the remainder by 36 picks the digit: 200 gives 20, a 'k'.
    newName[at++] = Digits[(mix >> 56) % (sizeof Digits - 1)];
  }
  newName[at] = 0;
}

// Must cut the final name exactly as MakeNewName does, or leftovers of long names would not be
// recognised. The length is checked first, which keeps the indexing below within the entry.
// Letters of the name match in either case, but the suffix must be lower case or digits.
bool IsNewNameOf(const char* entry, const char* finalName) {
  const size_t length = KeptLength(finalName);
  if (std::strlen(entry) != 1 + length + 1 + SuffixLength || entry[0] != '.' || entry[1 + length] != '.')
    return false;
  for (size_t i = 0; i < length; ++i)
    if (UpperCase(static_cast<uint8_t>(entry[1 + i])) != UpperCase(static_cast<uint8_t>(finalName[i]))) return false;
  const char* suffix = entry + 2 + length;
  for (size_t i = 0; i < SuffixLength; ++i)
    if (suffix[i] == 0 || std::strchr(Digits, suffix[i]) == nullptr) return false;
  return true;
}
