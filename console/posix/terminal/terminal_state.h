#pragma once
// The real terminal's state, each thing kept once.  What the signal handlers read or write
// is in SignalSafeState; the rest is ordinary code's.  terminal_device.cpp owns the one
// TerminalState and hands it, or its signal-safe part, to the files that work on the
// terminal; the handlers are given the signal-safe part when they are installed.
#include <termios.h>

#include <csignal>
#include <cstddef>
#include <cstdint>

#include "keys/key_decoder.h"
#include "locale_text.h"
#include "render/render_glyphs.h"
#include "render/renderer.h"
#include "terminal_traits.h"

// Signals below this number are noted one by one.
constexpr int SignalLimit = 65;

// A piece of the restoring bytes, rendered in ordinary code and written by the handlers.
struct RestorePart {
  char bytes[64];
  int length = 0;
};

// Written in full before the handlers are installed; from then on ordinary code changes only
// the sig_atomic_t fields, and the answered cursor shape in the part no handler is reading.
struct SignalSafeState {
  int tty = -1;        // /dev/tty: read, written, its mode set, its typed-ahead keys discarded
  int pipeRead = -1;   // the self-pipe: the handlers write a byte, the key read polls for it
  int pipeWrite = -1;
  termios foundMode{};  // the mode as found, put back at every way out
  RestorePart restore;      // colours, character set, cursor shown, bell
  RestorePart giveBack;     // the screen cleared in the terminal's own colours
  RestorePart keyboardPop;  // the keyboard protocol's level popped
  RestorePart answered[2];  // the shape the terminal answered, written turn about
  volatile sig_atomic_t answeredPart = -1;  // which of answered holds it; -1: no answer
  // Something has been sent: from then on the restoring bytes go out too.  (A program that
  // never drew leaves even the terminal's colours and cursor alone.)
  volatile sig_atomic_t outputSent = 0;
  // The program set the cursor's shape: from then on the shape the terminal had is put back.
  volatile sig_atomic_t shapeChanged = 0;
  // The keyboard protocol's level was pushed: every way out pops it.
  volatile sig_atomic_t keyboardPushed = 0;
  // On, SIGINT (from Ctrl+\ or sent) records a break and discards typed-ahead keys; off,
  // SIGINT is ignored.
  volatile sig_atomic_t breakChecking = 1;
  volatile sig_atomic_t breakRecorded = 0;
  volatile sig_atomic_t anyNoted = 0;  // a signal other than SIGINT: a cheap look for the drawing path
  volatile sig_atomic_t noted[SignalLimit] = {};
};

// Bytes read from the terminal that the decoder's queue had no room for yet: a paste or a
// flood of keys is taken in large reads and fed as the program takes its keys.
struct UnreadBytes {
  uint8_t bytes[256];
  size_t start = 0, end = 0;
};

struct TerminalState {
  SignalSafeState shared;  // with the signal handlers
  TerminalProfile profile;
  TerminalView view;
  OutputBuffer output;  // one frame at a time; between frames, where restoring bytes are rendered
  KeyDecoder decoder;
  UnreadBytes unread;
  int escapeWait = EscapeWaitMilliseconds;  // how long a lone Esc waits for more (ESCDELAY)
  int cookedBytesLeft = 0;       // bytes still to read that were typed before the raw mode
  bool tooSmall = false;         // shrunk below 80x25: nothing is sent until it grows
  bool ended = false;            // the device's end has restored the terminal
  bool toneSinceKey = false;     // a tone was sounded since the last key was taken
  bool extendedPending = false;  // the last code taken was a 0: its extended code is queued
  LocaleCharset locale;          // read once at start
  GlyphTable glyphs;             // the profile's, made from the locale's set
  bool asks = false;             // the program asks the terminal who it is (configure)
  bool questionsSent = false;    // the first output's questions went out
  bool askCursorStyle = false;   // DA2 named a kind that answers: to go with the next frame
  bool pushKeyboard = false;     // the keyboard protocol answered: its level to be pushed
  bool awaitingAtExit = false;   // the way out waits for answers still due
  long long lastBell = -1;       // when the last bell went out (microseconds), -1: never
};
