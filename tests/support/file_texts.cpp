/*
 * Writes and reads whole texts through the file layer, where a result other than 0 is an error and
 * is handed on at once.
 */
#include "file_texts.h"

#include <cstdint>

int WriteText(FileHandle& file, const std::string& text) {
  return WriteFile(file, reinterpret_cast<const uint8_t*>(text.data()), static_cast<int>(text.size()));
}

int SaveText(const char* name, const std::string& text) {
  FileHandle file;
  if (const int error = CreateFile(file, name)) return error;
  if (const int error = WriteText(file, text)) return error;
  return CloseFile(file);
}

std::string LoadText(const char* name) {
  FileHandle file;
  if (const int error = OpenFileForReading(file, name)) return "error " + std::to_string(error);
  std::string text;
  uint8_t buffer[7];  // small, so that the reads are many
  // count starts at 1 only to enter the loop; a read that gives 0 bytes appends nothing and ends
  // it.
  for (int count = 1; count > 0;) {
    if (const int error = ReadFile(file, buffer, sizeof buffer, count)) return "error " + std::to_string(error);
    text.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(count));
  }
  if (const int error = CloseFile(file)) return "error " + std::to_string(error);
  return text;
}
