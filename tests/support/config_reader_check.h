#pragma once
// The rules every reading of "tarnwick.cfg" keeps, whatever bytes the file holds: three
// values of at most 255 characters, as the reading rules take them, none holding a CR
// or a Ctrl-Z; a save writes exactly those three lines, and reading the saved file gives
// the same three values again; the reading --check does gives the same values and changes
// nothing.  Shared by the fuzz target and the replay of its corpus.
#include <cstddef>
#include <cstdint>

// Runs the real LoadConfiguration and SaveConfiguration on the bytes as the file, in a
// directory of its own (made on first use, under /dev/shm where there is one); the
// current directory is the same afterwards.  Returns nullptr when every rule held, else
// which one broke.
const char* CheckConfigReading(const uint8_t* data, size_t size);
