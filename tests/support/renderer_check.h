#pragma once
// A run of the console routines decoded from bytes, rendered into a libvterm terminal
// and checked at every flush the bytes ask for.  Shared by the renderer's fuzz target
// and the replay of its corpus.
#include <cstddef>
#include <cstdint>
#include <string>

// How the bytes drive the run.  Byte 0 picks the terminal (by its value mod 11):
//   0 xterm-256color, UTF-8    1 screen, UTF-8       2 screen-256color, 7-bit
//   3 linux, UTF-8             4 linux, 7-bit        5 xterm, 7-bit (line drawing)
//   6 vt100 (line drawing)     7 ansi (code page 437) 8 syncterm (code page 437)
//   9 tmux-256color, UTF-8    10 cons25 (code page 437)
// Byte 1: bit 0 a terminal of 100x30 instead of 80x25, bit 1 the program clears first,
// bits 2-7 the seed of what other programs left on the terminal (0: it starts blank).
// Then operations, each a byte (mod 12) and its operands, cut short where the bytes end:
//   0 ClearScreen              1 PlaceCursor(column, row), any values
//   2 SetForeground(colour)    3 SetBackground(colour)
//   4 PutText(n, n bytes)      5 PutLine(n, n bytes)
//   6 PutText of n times one byte (n, byte)
//   7 SetCursorShape(start, end)
//   8 RedrawScreen             9 a flush (WaitKey)
//  10 a resize: others write (seed byte, 0 none), the renderer forgets the terminal, a flush
//  11 Tone(byte * 16)
// At the end: a flush.  Every flush is checked as it happens (also the one before each
// bell): the terminal shows the console's copy, no forbidden byte went out (nor the
// repeat control, CSI n b, whatever the terminal), the buffer
// never filled, the terminal never scrolled, and a frame with nothing changed sends nothing.
//
// Returns an empty string when every rule held, else which one broke and where.
std::string CheckRendering(const uint8_t* data, size_t size);
