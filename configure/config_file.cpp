#include "config_file.h"

#include <cstdint>

#include "check_io.h"
#include "config_file_sites.h"
#include "files/file_system.h"
#include "keys/key_codes.h"

namespace {

constexpr uint8_t CarriageReturn = 13;
constexpr uint8_t LineFeed = 10;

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
  if (c == KeyCtrlZ) {  // the end of a text file, wherever it stands
    reader.ended = true;
    return -1;
  }
  return c;
}

// Up to a CR, the end of the file or 255 characters; then the rest of the line, its
// CR and a LF right after that CR are passed over.
ShortString ReadValue(TextReader& reader) {
  ShortString value;
  int c = NextCharacter(reader);
  while (c >= 0 && c != CarriageReturn && value.length < ShortString::Capacity) {
    value.Append(static_cast<uint8_t>(c));
    c = NextCharacter(reader);
  }
  while (c >= 0 && c != CarriageReturn) c = NextCharacter(reader);
  if (c == CarriageReturn && NextCharacter(reader) != LineFeed && !reader.ended) --reader.position;
  return value;
}

}  // namespace

void WriteDefaultConfiguration() {
  static constexpr FieldValues Defaults = {"System Operator", "Ferrandel", "C:\\Ra\\Dorinfo1.Def"};
  WriteConfiguration(Defaults, DefaultsSites);
}

FieldValues LoadConfiguration() {
  FieldValues values;
  // What saves killed before their end left behind goes first (never an error).
  RemoveUnfinishedSaves(ConfigurationFileName);
  TextReader reader;
  CheckIo(OpenFileForReading(reader.file, ConfigurationFileName), LoadOpen);
  for (ShortString& value : values) value = ReadValue(reader);
  CheckIo(CloseFile(reader.file), LoadClose);
  return values;
}

void SaveConfiguration(const FieldValues& values) {
  WriteConfiguration(values, SaveSites);
}
