#include "helpers.h"

ShortString TrimTrailingBlanks(const ShortString& text) {
  if (text.empty() || text[text.length - 1] != 32) return text;
  int count = 0;
  // The walk stops at the first character, so at least one is always kept.
  for (int i = text.length - 1; i > 0 && text[i] == 32; --i) ++count;
  ShortString result;
  const int keep = text.length - count;
  for (int i = 0; i < keep; ++i) result.Append(text[i]);
  return result;
}

uint8_t LowerCase(uint8_t c) { return c >= 'A' && c <= 'Z' ? static_cast<uint8_t>(c + 32) : c; }

uint8_t UpperCase(uint8_t c) { return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 32) : c; }
