#pragma once
// What a terminal can do and how characters travel to it and from it: plain types that
// the renderer, the key decoder and the terminal layer share (the terminal layer fills
// them in from TERM and the locale).
#include <cstdint>

enum class OutputCharset : uint8_t {
  Cp437,        // the terminal speaks code page 437 itself
  Utf8,         // each code as its Unicode glyph
  LineDrawing,  // ASCII, box characters through DEC Special Graphics
  Ascii,        // ASCII, box characters as + - | (linux and screen outside UTF-8)
};

// How bytes from 128 up are taken: as code page 437 (a terminal that speaks it), as
// UTF-8, or as the locale's character set of one byte a character has them (Ascii: each
// byte through the decoder's codesOfBytes, dropped where that has no code or is unset).
// MultiByte: a character at a time through the locale's set (LocaleCharset).
enum class InputCharset : uint8_t { Cp437, Utf8, Ascii, MultiByte };

struct GlyphTable;

// What a kind of terminal does, known from its name (the kinds' table, terminal_profile.cpp).
// Each behaviour that differs between kinds reads its own trait here; the defaults are
// those of a terminal not in the table (the safe path).
struct TerminalKindTraits {
  bool speaksCp437 = false;        // shows code page 437 itself (bytes 128 to 254 as they are)
  bool lineDrawingSet = true;      // honours DEC Special Graphics outside UTF-8 (not linux, screen)
  bool eraseInBackground = false;  // clears and erases show the colour set (bce)
  bool eraseCharacters = false;    // ECH is honoured (CSI n X)
  bool asksKeyboardProtocol = false;  // takes `CSI ? u` harmlessly, whether it knows it or not
  bool cursorShape = true;         // takes DECSCUSR, and the question for it, harmlessly
  bool wrapsAtOnce = false;        // wraps on writing column 80: auto-wrap off while drawing
  // The bell's pitch and length, where the kind has sequences for them: toneLead, the
  // pitch in Hz, toneTail (pitch and length); toneDefaults puts the kind's own back.
  const char* toneLead = nullptr;
  const char* toneTail = nullptr;
  const char* toneDefaults = nullptr;
};

struct TerminalProfile {
  OutputCharset charset = OutputCharset::Utf8;
  TerminalKindTraits kind;
  // The glyph of each code (render_glyphs.h), made from the locale's set; null: the
  // charset's own with nothing beyond ASCII.
  const GlyphTable* glyphs = nullptr;
};
