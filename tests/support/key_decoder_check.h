#pragma once
// The rules every run of the key decoder keeps, whatever bytes come and however the
// reads and the Esc wait fall.  Shared by the fuzz target and the replay of its corpus.
#include <cstddef>
#include <cstdint>

// How the input drives the decoder: its first byte picks the charset (0 code page 437,
// 1 UTF-8, 2 ASCII, by its value mod 3); every later byte is typed, except that 0xFF
// introduces a step of the caller: 0xFF 0xFF types 0xFF, and 0xFF c with c mod 4 of
//   0  the wait runs out (KeyDecoderTimeout, called only while the decoder waits)
//   1  KeyDecoderTimeout called whether it waits or not
//   2  a read ends: the caller takes every code out
//   3  the caller keeps the decoder by copying it
// At the end the wait runs out and every code is taken.
//
// Returns nullptr when every rule held, else which one broke.
const char* CheckKeyDecoding(const uint8_t* data, size_t size);
