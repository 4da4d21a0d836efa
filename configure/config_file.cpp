#include "config_file.h"

#include <algorithm>
#include <cerrno>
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
constexpr int BlockSize = ConfigurationBlockSize;
alignas(64) uint8_t Block[BlockSize];

struct TextReader {
  FileHandle file;
  int count = 0;
  int position = 0;
  bool ended = false;
  bool endedByCtrlZ = false;
  ConfigurationReading* seen = nullptr;  // the check's: every block read is shown to its view
};

// The next block into Block; false at the end of the file.
bool ReadBlock(TextReader& reader) {
  CheckIo(ReadFile(reader.file, Block, BlockSize, reader.count), LoadRead);
  reader.position = 0;
  if (ConfigurationReading* seen = reader.seen) {
    if (seen->headLength == 0)
      for (; seen->headLength < reader.count && seen->headLength < 4; ++seen->headLength)
        seen->head[seen->headLength] = Block[seen->headLength];
    ViewBytes(seen->view, Block, reader.count);
  }
  return reader.count > 0;
}

// Whether a character is waiting at reader.position, reading the next block when needed.
bool Fill(TextReader& reader) {
  if (reader.ended) return false;
  if (reader.position < reader.count) return true;
  reader.ended = !ReadBlock(reader);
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

// The first CR or Ctrl-Z among the bytes, or null.
const uint8_t* LineStop(const uint8_t* bytes, size_t length) {
  const void* carriageReturn = std::memchr(bytes, CarriageReturn, length);
  if (carriageReturn != nullptr) length = static_cast<size_t>(static_cast<const uint8_t*>(carriageReturn) - bytes);
  const void* endOfText = std::memchr(bytes, KeyCtrlZ, length);
  return static_cast<const uint8_t*>(endOfText != nullptr ? endOfText : carriageReturn);
}

// Characters of a line, taken into the value or passed over, as the check sees them.
void NoteCharacters(LineReading& line, const uint8_t* bytes, int count) {
  const uint8_t* const end = bytes + count;
  for (const void* lf = std::memchr(bytes, LineFeed, static_cast<size_t>(count)); lf != nullptr;) {
    ++line.lineFeeds;
    const uint8_t* const next = static_cast<const uint8_t*>(lf) + 1;
    lf = std::memchr(next, LineFeed, static_cast<size_t>(end - next));
  }
  if (count > 0) line.lastByte = bytes[count - 1];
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
    const int next = NextCharacter(reader);
    if (next == LineFeed) {
      line.end = LineEnd::CrLf;
    } else {
      line.end = LineEnd::CrAlone;
      line.crFollows = next == CarriageReturn;
      if (!reader.ended) --reader.position;
    }
    return value;
  }
  line.end = LineEnd::FileEnd;
  return value;
}

// Whether a byte after the game's end is more than a line end, a blank or padding.
bool IsText(uint8_t c) {
  return c != CarriageReturn && c != LineFeed && c != ' ' && c != '\t' && c != KeyCtrlZ && c != 0;
}

// Past where the game stops, to the end of the file (or until nothing more can be
// learnt): what is there, and the rest of the editor's view.
void LookPast(TextReader& reader, ConfigurationReading& reading) {
  const bool ended = reader.ended && !reader.endedByCtrlZ;
  for (bool more = !ended && (reader.position < reader.count || ReadBlock(reader)); more; more = ReadBlock(reader)) {
    reading.bytesAfter = true;
    for (int i = reader.position; i < reader.count && !reading.otherBytesAfter; ++i)
      reading.otherBytesAfter = IsText(Block[i]);
    reader.position = reader.count;
    if (reading.otherBytesAfter && ViewDecided(reading.view)) break;
  }
  EndView(reading.view);
}

// The three lines read from an open file; with the check's look past the third.
void ReadLines(TextReader& reader, ConfigurationReading& reading, bool lookPast) {
  if (lookPast) reader.seen = &reading;
  for (int k = 0; k < FieldCount; ++k) reading.values[k] = ReadValue(reader, reading.lines[k]);
  if (!lookPast) return;
  reading.endedByCtrlZ = reader.endedByCtrlZ;
  LookPast(reader, reading);
}

void ReadConfigurationFile(ConfigurationReading& reading, bool lookPast) {
  TextReader reader;
  CheckIo(OpenFileForReading(reader.file, ConfigurationFileName), LoadOpen);
  ReadLines(reader, reading, lookPast);
  CheckIo(CloseFile(reader.file), LoadClose);
}

}  // namespace

void WriteDefaultConfiguration() {
  FieldValues defaults;
  for (int k = 0; k < FieldCount; ++k) defaults[k] = FieldTable[k].defaultValue;
  WriteConfiguration(defaults, DefaultsSites, true);
}

FieldValues LoadConfiguration() {
  ConfigurationReading reading;
  ReadConfigurationFile(reading, false);
  return reading.values;
}

ConfigurationReading ReadConfiguration() {
  ConfigurationReading reading;
  ReadConfigurationFile(reading, true);
  return reading;
}

void SaveConfiguration(const FieldValues& values) {
  WriteConfiguration(values, SaveSites, false);
}

void RemoveLeftoverSaves() { RemoveUnfinishedSaves(ConfigurationFileName); }

bool ConfigurationFilePresent() { return FileExists(ConfigurationFileName, FindSite); }

namespace {

// The update's lock, its failure reported at the lock's site when it was waited for in
// vain, as the read's open when a link was refused (in every mode), else at otherwise.
bool LockUpdateReportingAt(const IoSite& otherwise) {
  UpdateLock lock;
  const FileResult locked = LockUpdate(lock, ConfigurationFileName);
  CheckIo(locked, locked.cause == HeldByAnotherSave ? UpdateLockSite : locked.cause == EACCES ? LoadOpen : otherwise);
  // Held to the end of the process: the save is then done.
  return lock.descriptor >= 0;
}

}  // namespace

bool LockConfigurationUpdate() { return LockUpdateReportingAt(LoadOpen); }

void MergeWithTheFile(FieldValues& values, const FieldValues& loaded) {
  // At the form's answer the lock is the save's first step.
  if (!LockUpdateReportingAt(SaveSites.create)) return;  // no file there now: the form's values are all there is
  const FieldValues now = LoadConfiguration();
  for (int k = 0; k < FieldCount; ++k)
    if (values[k] == loaded[k]) values[k] = now[k];
}
