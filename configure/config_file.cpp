#include "config_file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "check_io.h"
#include "file_exists.h"
#include "config_file_sites.h"
#include "files/file_system.h"
#include "files/unfinished_saves.h"
#include "keys/key_codes.h"

namespace {

constexpr uint8_t CarriageReturn = 13;
constexpr uint8_t LineFeed = 10;

// whereNone: only where no file is; one that is there (or comes meanwhile) is kept.
void WriteConfiguration(const FieldValues& values, const WriteSites& sites, bool whereNone) {
  FileHandle file;
  bool alreadyThere = false;
  CheckIo(whereNone ? CreateFileWhereNone(file, ConfigurationFileName, alreadyThere)
                    : CreateFile(file, ConfigurationFileName),
          sites.create);
  if (alreadyThere) return;
  for (const ShortString& value : values) {
    uint8_t line[ShortString::Capacity + 2];
    const int length = value.length;
    for (int i = 0; i < length; ++i) line[i] = value[i];
    line[length] = CarriageReturn;
    line[length + 1] = LineFeed;
    CheckIo(WriteFile(file, line, length + 2), sites.write);
  }
  CheckIo(CloseFile(file), sites.close);
}

// The file read a block at a time: large blocks, so that a file of any size (a line of
// gigabytes with no line end) is read at the speed of the disk.  Once the end (or a
// Ctrl-Z) is reached it stays there.  One reader at a time, so the block is static.
constexpr int BlockSize = 256 * 1024;
alignas(64) uint8_t Block[BlockSize];

struct TextReader {
  FileHandle file;
  int count = 0;
  int position = 0;
  bool ended = false;
  bool endedByCtrlZ = false;
};

// Whether a character is waiting at reader.position, reading the next block when needed.
bool Fill(TextReader& reader) {
  if (reader.ended) return false;
  if (reader.position < reader.count) return true;
  CheckIo(ReadFile(reader.file, Block, BlockSize, reader.count), LoadRead);
  reader.position = 0;
  reader.ended = reader.count == 0;
  return !reader.ended;
}

// The next character, or -1 at the end of the file (a Ctrl-Z is its end too).
int NextCharacter(TextReader& reader) {
  if (!Fill(reader)) return -1;
  const uint8_t c = Block[reader.position++];
  if (c != KeyCtrlZ) return c;  // the end of a text file, wherever it stands
  reader.ended = true;
  reader.endedByCtrlZ = true;
  return -1;
}

// Whether any byte at all follows what was read, past a Ctrl-Z too.
bool BytesRemain(TextReader& reader) {
  if (reader.position < reader.count) return true;
  if (reader.ended && !reader.endedByCtrlZ) return false;
  CheckIo(ReadFile(reader.file, Block, BlockSize, reader.count), LoadRead);
  reader.position = 0;
  return reader.count > 0;
}

// The first CR or Ctrl-Z among the bytes, or null.
const uint8_t* LineStop(const uint8_t* bytes, size_t length) {
  const void* carriageReturn = std::memchr(bytes, CarriageReturn, length);
  if (carriageReturn != nullptr) length = static_cast<size_t>(static_cast<const uint8_t*>(carriageReturn) - bytes);
  const void* endOfText = std::memchr(bytes, KeyCtrlZ, length);
  return static_cast<const uint8_t*>(endOfText != nullptr ? endOfText : carriageReturn);
}

bool IsControl(uint8_t c) { return (c < 32 && c != LineFeed) || c == 127; }

// Eight bytes at a time, so that a line of gigabytes is looked through at the speed of
// memory: a mask with the high bit of each byte that is 0 (exact, no carries between bytes).
constexpr uint64_t Ones = 0x0101010101010101u, Lows = 0x7F7F7F7F7F7F7F7Fu;
uint64_t ZeroBytes(uint64_t word) { return ~(((word & Lows) + Lows) | word | Lows); }
uint64_t BytesBelowSpace(uint64_t word) { return ~(((word & Lows) + 0x60 * Ones) | word | Lows); }

// Where among the bytes the first control character other than LF stands, or count.
int FirstControl(const uint8_t* bytes, int count) {
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    uint64_t word;
    std::memcpy(&word, bytes + i, sizeof word);
    const uint64_t controls = (BytesBelowSpace(word) & ~ZeroBytes(word ^ (LineFeed * Ones))) | ZeroBytes(word ^ (127 * Ones));
    if (controls != 0) break;
  }
  while (i < count && !IsControl(bytes[i])) ++i;
  return i;
}

// Characters of a line, taken into the value or passed over, as the check sees them.
void NoteCharacters(LineReading& line, const uint8_t* bytes, int count) {
  const uint8_t* const end = bytes + count;
  for (const void* lf = std::memchr(bytes, LineFeed, static_cast<size_t>(count)); lf != nullptr;) {
    ++line.lineFeeds;
    const uint8_t* const next = static_cast<const uint8_t*>(lf) + 1;
    lf = std::memchr(next, LineFeed, static_cast<size_t>(end - next));
  }
  if (line.controlCode < 0) {
    const int at = FirstControl(bytes, count);
    if (at < count) {
      line.controlCode = bytes[at];
      line.controlColumn = line.length + at + 1;
    }
  }
  line.length += count;
}

// Up to a CR, the end of the file or 255 characters; then the rest of the line, its
// CR and a LF right after that CR are passed over.
ShortString ReadValue(TextReader& reader, LineReading& line) {
  ShortString value;
  if (reader.ended) return value;  // line.end stays NotReached
  while (Fill(reader)) {
    const uint8_t* start = Block + reader.position;
    const uint8_t* stop = LineStop(start, static_cast<size_t>(reader.count - reader.position));
    const int run = stop != nullptr ? static_cast<int>(stop - start) : reader.count - reader.position;
    const int kept = std::min(run, ShortString::Capacity - value.length);
    for (int i = 0; i < kept; ++i) value.Append(start[i]);
    NoteCharacters(line, start, run);
    reader.position += run;
    if (stop == nullptr) continue;
    ++reader.position;  // the CR or the Ctrl-Z
    if (*stop == KeyCtrlZ) {
      reader.ended = true;
      reader.endedByCtrlZ = true;
      line.end = LineEnd::CtrlZ;
      return value;
    }
    if (NextCharacter(reader) == LineFeed) {
      line.end = LineEnd::CrLf;
    } else {
      line.end = LineEnd::CrAlone;
      if (!reader.ended) --reader.position;
    }
    return value;
  }
  line.end = LineEnd::FileEnd;
  return value;
}

// The three lines read from an open file; with the check's look past the third.
ConfigurationReading ReadLines(TextReader& reader, bool lookPast) {
  ConfigurationReading reading;
  for (int k = 0; k < FieldCount; ++k) reading.values[k] = ReadValue(reader, reading.lines[k]);
  if (!lookPast) return reading;
  reading.bytesAfter =
      (!reader.ended && NextCharacter(reader) >= 0) || (reader.endedByCtrlZ && BytesRemain(reader));
  return reading;
}

ConfigurationReading ReadConfigurationFile(bool lookPast) {
  TextReader reader;
  CheckIo(OpenFileForReading(reader.file, ConfigurationFileName), LoadOpen);
  const ConfigurationReading reading = ReadLines(reader, lookPast);
  CheckIo(CloseFile(reader.file), LoadClose);
  return reading;
}

}  // namespace

void WriteDefaultConfiguration() {
  static constexpr FieldValues Defaults = {"System Operator", "Ferrandel", "C:\\Ra\\Dorinfo1.Def"};
  WriteConfiguration(Defaults, DefaultsSites, true);
}

FieldValues LoadConfiguration() { return ReadConfigurationFile(false).values; }

ConfigurationReading ReadConfiguration() { return ReadConfigurationFile(true); }

void SaveConfiguration(const FieldValues& values) {
  WriteConfiguration(values, SaveSites, false);
}

void RemoveLeftoverSaves() { RemoveUnfinishedSaves(ConfigurationFileName); }

bool ConfigurationFilePresent() { return FileExists(ConfigurationFileName, FindSite); }

bool LockConfigurationUpdate() {
  UpdateLock lock;
  CheckIo(LockUpdate(lock, ConfigurationFileName), UpdateLockSite);
  // Held to the end of the process: the save is then done.
  return lock.descriptor >= 0;
}

void MergeWithTheFile(FieldValues& values, const FieldValues& loaded) {
  if (!LockConfigurationUpdate()) return;  // no file there now: the form's values are all there is
  const FieldValues now = LoadConfiguration();
  for (int k = 0; k < FieldCount; ++k)
    if (values[k] == loaded[k]) values[k] = now[k];
}
