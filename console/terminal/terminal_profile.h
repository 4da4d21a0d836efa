#pragma once
// What a terminal can do, known from its name (TERM) and the locale's character set.
#include <cstdint>

#include "keys/key_decoder.h"

enum class OutputCharset : uint8_t {
  Cp437,        // the terminal speaks code page 437 itself
  Utf8,         // each code as its Unicode glyph
  LineDrawing,  // ASCII, box characters through DEC Special Graphics
  Ascii,        // ASCII, box characters as + - | (linux and screen outside UTF-8)
};

struct TerminalProfile {
  OutputCharset charset = OutputCharset::Utf8;
  bool eraseInBackground = false;  // clears and erases show the colour set (bce)
  bool eraseCharacters = false;    // ECH is honoured (CSI n X)
  bool linuxConsole = false;       // no DECSCUSR; bell pitch and length sequences
  bool answersCursorStyle = false; // answers DECRQSS for DECSCUSR with its cursor style
  uint8_t cursorReset = 0;         // the DECSCUSR that gives the kind's own cursor back
};

// term may be null (unset); utf8Locale tells whether the locale's character set is UTF-8.
TerminalProfile ProfileForTerminal(const char* term, bool utf8Locale);
// The input side of the same choice.
InputCharset InputCharsetFor(const TerminalProfile& profile);
