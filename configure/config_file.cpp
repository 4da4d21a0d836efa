#include "config_file.h"

#include <cstdint>

#include "check_io.h"
#include "config_file_sites.h"
#include "files/file_system.h"

namespace {

constexpr uint8_t CarriageReturn = 13;
constexpr uint8_t LineFeed = 10;
constexpr uint8_t EndOfText = 26;  // Ctrl-Z ends a text file wherever it stands

void WriteConfiguration(const FieldValues& values, const WriteSites& sites) {
  FileHandle file;
  CheckIo(CreateFile(file, ConfigurationFileName), sites.create);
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

// The file read a buffer at a time; once the end (or a Ctrl-Z) is reached it stays there.
struct TextReader {
  FileHandle file;
  uint8_t buffer[512];
  int count = 0;
  int position = 0;
  bool ended = false;
  bool endedByCtrlZ = false;
};

// The next character, or -1 at the end of the file.
int NextCharacter(TextReader& reader) {
  if (reader.ended) return -1;
  if (reader.position == reader.count) {
    CheckIo(ReadFile(reader.file, reader.buffer, sizeof reader.buffer, reader.count), LoadRead);
    reader.position = 0;
    if (reader.count == 0) {
      reader.ended = true;
      return -1;
    }
  }
  const uint8_t c = reader.buffer[reader.position++];
  if (c == EndOfText) {
    reader.ended = true;
    reader.endedByCtrlZ = true;
    return -1;
  }
  return c;
}

// Whether any byte at all follows what was read, past a Ctrl-Z too.
bool BytesRemain(TextReader& reader) {
  if (reader.position < reader.count) return true;
  if (reader.ended && !reader.endedByCtrlZ) return false;
  CheckIo(ReadFile(reader.file, reader.buffer, sizeof reader.buffer, reader.count), LoadRead);
  reader.position = 0;
  return reader.count > 0;
}

// A character of a line, taken into the value or passed over, as the check sees it.
void NoteCharacter(LineReading& line, int c) {
  ++line.length;
  if (c == LineFeed) ++line.lineFeeds;
  else if ((c < 32 || c == 127) && line.controlCode < 0) {
    line.controlCode = c;
    line.controlColumn = line.length;
  }
}

// Up to a CR, the end of the file or 255 characters; then the rest of the line, its
// CR and a LF right after that CR are passed over.
ShortString ReadValue(TextReader& reader, LineReading& line) {
  ShortString value;
  if (reader.ended) return value;  // line.end stays NotReached
  int c = NextCharacter(reader);
  while (c >= 0 && c != CarriageReturn && value.length < ShortString::Capacity) {
    value.Append(static_cast<uint8_t>(c));
    NoteCharacter(line, c);
    c = NextCharacter(reader);
  }
  while (c >= 0 && c != CarriageReturn) {
    NoteCharacter(line, c);
    c = NextCharacter(reader);
  }
  if (c < 0) {
    line.end = reader.endedByCtrlZ ? LineEnd::CtrlZ : LineEnd::FileEnd;
  } else if (NextCharacter(reader) == LineFeed) {
    line.end = LineEnd::CrLf;
  } else {
    line.end = LineEnd::CrAlone;
    if (!reader.ended) --reader.position;
  }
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
  WriteConfiguration(Defaults, DefaultsSites);
}

FieldValues LoadConfiguration() {
  // What saves killed before their end left behind goes first (never an error).
  RemoveUnfinishedSaves(ConfigurationFileName);
  return ReadConfigurationFile(false).values;
}

ConfigurationReading ReadConfiguration() { return ReadConfigurationFile(true); }

void SaveConfiguration(const FieldValues& values) {
  WriteConfiguration(values, SaveSites);
}
