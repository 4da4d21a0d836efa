#pragma once
// The PC's key codes, as WaitKey returns them and the key decoder makes them.
#include <cstdint>

using KeyCode = uint8_t;

// Key codes in use.
constexpr KeyCode KeyCtrlC = 3;
constexpr KeyCode KeyBackspace = 8;
constexpr KeyCode KeyCtrlL = 12;
constexpr KeyCode KeyEnter = 13;
// Ctrl+Z, also the byte that ends a PC text file wherever it stands: no value may hold it.
constexpr KeyCode KeyCtrlZ = 26;
constexpr KeyCode KeyEscape = 27;
// Extended codes, returned by the WaitKey after a 0.
constexpr KeyCode KeyHome = 71;
constexpr KeyCode KeyUp = 72;
constexpr KeyCode KeyPageUp = 73;
constexpr KeyCode KeyEnd = 79;
constexpr KeyCode KeyDown = 80;
constexpr KeyCode KeyPageDown = 81;

// The byte Ctrl+\ sends: the break key (the PC's Ctrl+Break). While break checking is on it is
// the terminal's interrupt character; otherwise the decoder reads it as Ctrl+C.
constexpr uint8_t BreakByte = 28;
