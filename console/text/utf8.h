#pragma once
// Reading UTF-8, the same way for typed keys and for texts given on the command line: only
// well-formed characters in their shortest form, no surrogates, nothing beyond U+10FFFF.
// A byte that cannot continue the character is refused as it comes (each continuation
// byte has the bounds Unicode gives it), so no ill-formed form is ever taken in.
#include <cstdint>

// A character read a byte at a time.
struct Utf8Reader {
  uint32_t codePoint = 0;  // the bits so far; a whole character once Character is given
  uint8_t remaining = 0;   // continuation bytes still to come; 0: between characters
  uint8_t least = 0x80;    // the bounds of the next continuation byte
  uint8_t most = 0xBF;
};

enum class Utf8Step : uint8_t {
  Character,  // the byte ended a character (or was one, below 128): codePoint holds it
  More,       // the byte was taken; the character needs more
  Refused,    // the byte is none of the character's
};

// A byte between characters: a character of its own below 128, else a lead byte or refused.
Utf8Step StartUtf8(Utf8Reader& reader, uint8_t byte);
// A byte while a character is half read.  Refused: the half-read character is dropped, the
// reader is between characters again, and the byte is not taken (it may start the next).
Utf8Step ContinueUtf8(Utf8Reader& reader, uint8_t byte);

// The character at the start of a NUL-terminated text: its length in bytes, with codePoint
// set; 0 when the bytes there are no character.
int DecodeUtf8(const unsigned char* text, uint32_t& codePoint);

// The UTF-8 form of a character below U+10000 (code page 437 has no other): its length.
int EncodeUtf8(uint32_t codePoint, uint8_t bytes[3]);
