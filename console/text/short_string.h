#pragma once
// A byte string of 0 to 255 characters in code page 437, held inline (no heap).
#include <cstdint>
#include <cstring>
#include <string_view>

struct ShortString {
  static constexpr int Capacity = 255;

  uint8_t length = 0;
  uint8_t bytes[Capacity] = {};

  constexpr ShortString() = default;
  // From a literal or any byte run; text beyond 255 characters is cut.
  constexpr ShortString(std::string_view text) {
    const size_t n = text.size() < Capacity ? text.size() : Capacity;
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(text[i]);
    length = static_cast<uint8_t>(n);
  }
  constexpr ShortString(const char* text) : ShortString(std::string_view(text)) {}

  constexpr bool empty() const { return length == 0; }
  constexpr uint8_t operator[](int i) const { return bytes[i]; }
  constexpr uint8_t& operator[](int i) { return bytes[i]; }
  // False when full: the character is then dropped.
  constexpr bool Append(uint8_t c) {
    if (length == Capacity) return false;
    bytes[length++] = c;
    return true;
  }
  constexpr void DropLast() {
    if (length > 0) --length;
  }
  std::string_view view() const { return {reinterpret_cast<const char*>(bytes), length}; }
  friend bool operator==(const ShortString& a, const ShortString& b) { return a.view() == b.view(); }
};

// One character as a string, for drawing it with PutText.
constexpr ShortString CharacterString(uint8_t c) {
  ShortString s;
  s.Append(c);
  return s;
}
