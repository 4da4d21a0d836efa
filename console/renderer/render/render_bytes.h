#pragma once
// Small byte strings for escape sequences, built on the stack and compared by length.
#include <cstdint>

struct ByteRun {
  char bytes[48];
  int length = 0;

  void Add(char c) {
    if (length < static_cast<int>(sizeof bytes)) bytes[length++] = c;
  }
  void Add(const char* text) {
    while (*text) Add(*text++);
  }
  void AddNumber(int n) {
    if (n >= 10) AddNumber(n / 10);
    Add(static_cast<char>('0' + n % 10));
  }
  // ESC [ n and the final byte; a count of 1 is left out, as every terminal takes it so.
  void AddCounted(int n, char final) {
    Add("\x1b[");
    if (n != 1) AddNumber(n);
    Add(final);
  }
  void AddRun(const ByteRun& other) {
    for (int i = 0; i < other.length; ++i) Add(other.bytes[i]);
  }
};

// Digits of a small positive number.
constexpr int DigitCount(int n) { return n >= 100 ? 3 : n >= 10 ? 2 : 1; }
