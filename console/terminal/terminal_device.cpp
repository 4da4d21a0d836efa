// The real terminal: /dev/tty in raw mode, drawn on through the renderer, keys read
// through the key decoder, signals taken through the self-pipe.
#include "terminal/terminal_device.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "keys/key_decoder.h"
#include "locale_text.h"
#include "process/monotonic_clock.h"
#include "process/process_signals.h"
#include "render/renderer.h"
#include "terminal/escape_wait.h"
#include "terminal/terminal_mode.h"
#include "terminal/terminal_profile.h"
#include "terminal/terminal_restore.h"
#include "terminal/terminal_signals.h"
#include "terminal/terminal_size.h"
#include "process/whole_write.h"

namespace {

int Tty = -1;
TerminalProfile Profile;
TerminalView View;
OutputBuffer Output;
KeyDecoder Decoder;
bool BreakCheckingOn = true;
bool TooSmall = false;          // shrunk below 80x25: nothing is sent until it grows
bool Ended = false;             // the device's end has restored the terminal
int EscapeWait = EscapeWaitMilliseconds;  // how long a lone Esc waits for more (ESCDELAY)
int CookedBytesLeft = 0;        // bytes still to read that were typed before the raw mode
bool ToneSinceKey = false;      // a tone was sounded since the last key was taken
bool ExtendedPending = false;   // the last code taken was a 0: its extended code is queued
long long LastBell = -1;        // when the last bell went out (microseconds), -1: never
bool CursorStyleAnswered = false;  // the terminal told its own cursor style

// A bell is rung at most this often: one per refused key as the refusal beep is
// typed, never more, however fast keys come (a paste into a full field).
constexpr long long BellSpacingMicroseconds = 65000;

// The terminal went away (window closed, link dropped): restore what still can be,
// and end without spinning on a dead descriptor.  Nothing is left to do, and exit
// handlers would only turn to the dead terminal again, so none are run.
[[noreturn]] void TerminalGone() {
  Ended = true;
  RestoreTerminal();
  _exit(129);
}

// SIGTERM, SIGHUP and their kind: nothing saved, the terminal restored with the screen
// given back cleared, and the process ends by the same signal so that its parent sees it.
[[noreturn]] void EndRestoredBySignal(int sig) {
  Ended = true;
  RestoreTerminalGivingScreenBack();
  EndBySignal(sig);
}

[[noreturn]] void RefuseToStart(const char* programName, const char* why) {
  std::fprintf(stderr, "%s: %s\n", programName, why);
  std::exit(1);
}

void ServiceSignals();

// A terminal that takes no output holds up the drawing, never the signals: while the
// write waits for room, an end or a stop is acted on at once.
void Send(const OutputBuffer& buffer) {
  if (buffer.length == 0) return;
  NoteTerminalOutput();
  const WriteWait wait{.wakeFd = SignalPipeFd(), .onWake = ServiceSignals};
  if (!WriteAll(Tty, buffer.bytes, static_cast<size_t>(buffer.length), wait)) TerminalGone();
}

// A frame longer than the buffer goes out in more than one write.
void SendAndEmpty(OutputBuffer& full) {
  Send(full);
  full.length = 0;
}

void CheckSize() {
  TooSmall = !LargeEnough(ReadTerminalSize(Tty));
  ForgetTerminalView(View);  // every drawn cell again, now or once it is large enough
}

// Acts on the signals the handlers noted: ends by a terminating one, stops and comes
// back for SIGTSTP, takes a new size.  What needs drawing is drawn by the next frame.
void ServiceSignals() {
  DrainSignalPipe();
  if (const int sig = TakeEndingSignal()) EndRestoredBySignal(sig);
  bool resumed = TakeSignal(SIGCONT);  // stopped from outside, left raw: others may have drawn
  bool stopped = false;
  if (TakeSignal(SIGTSTP)) {
    RestoreTerminalGivingScreenBack();
    StopProcess();
    DrainSignalPipe();
    TakeSignal(SIGCONT);
    resumed = stopped = true;
  }
  if (resumed) EnterRawMode(BreakCheckingOn);
  if (stopped) CookedBytesLeft = BytesTypedCooked(Tty);
  const bool resized = TakeSignal(SIGWINCH);
  if (resumed || resized) CheckSize();
}

// What a frame about to go out sets up for the way out: a shape the program set is put
// back at the end, and once the terminal was asked for its own, its answer is looked for.
void NoteFrame() {
  if (View.cursorShape >= 0) NoteCursorShapeChanged();
  if (View.cursorStyleAsked && !CursorStyleAnswered) Decoder.awaitingCursorStyle = true;
}

// Brings the terminal to the copy in one write, with a tone after it (hertz < 0: none).
void SendFrame(const ScreenCopy& screen, int hertz) {
  if (TooSmall) return;
  Output.length = 0;
  RenderFrame(screen, View, Profile, Output);
  if (hertz >= 0) RenderTone(hertz, Profile, Output);
  NoteFrame();
  Send(Output);
}

void Flush(const ScreenCopy& screen) {
  if (Ended) return;  // restored already: nothing more is sent
  if (SignalsNoted()) ServiceSignals();
  SendFrame(screen, -1);
}

// The program's last frame, in one write: a screen just cleared is given back cleared
// in the terminal's own colours.
void SendLastFrame(const ScreenCopy& screen) {
  if (TooSmall) return;
  Output.length = 0;
  RenderLastFrame(screen, View, Profile, Output);
  NoteFrame();
  Send(Output);
}

// Bytes read from the terminal that the decoder's queue had no room for yet: a paste or
// a flood of keys is taken in large reads and fed as the program takes its keys.
uint8_t Unread[256];
size_t UnreadStart = 0, UnreadEnd = 0;

bool FeedUnread() {
  const bool any = UnreadStart < UnreadEnd;
  while (UnreadStart < UnreadEnd && KeyDecoderRoom(Decoder) >= KeyDecoderRoomPerByte)
    FeedKeyByte(Decoder, Unread[UnreadStart++]);
  int style;
  if (TakeCursorStyleAnswer(Decoder, style)) {
    CursorStyleAnswered = true;
    NoteCursorStyleAnswer(style);
  }
  return any;
}

void ReadKeyBytes() {
  const ssize_t got = read(Tty, Unread, sizeof Unread);
  if (got == 0) TerminalGone();
  if (got < 0) {
    if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) return;
    TerminalGone();
  }
  UnreadStart = 0;
  UnreadEnd = static_cast<size_t>(got);
  // Typed before the raw mode, Enter came through the line discipline as LF.
  for (size_t i = 0; i < UnreadEnd && CookedBytesLeft > 0; ++i, --CookedBytesLeft)
    if (Unread[i] == '\n') Unread[i] = '\r';
  FeedUnread();
}

// True when a further key, or bytes that may make one, are already there to be read
// (the extended code of a key whose 0 was taken is the same key, not a further one).
bool FurtherKeysWaiting() {
  if (KeyDecoderCodes(Decoder) > (ExtendedPending ? 1 : 0) || KeyDecoderWaiting(Decoder) || UnreadStart < UnreadEnd)
    return true;
  pollfd ready{Tty, POLLIN, 0};
  return poll(&ready, 1, 0) > 0 && (ready.revents & POLLIN) != 0;
}

// While keys are already waiting nothing is sent: the screen is shown only when the
// program would wait for a key, so a paste of any length takes a handful of writes.
int ReadKey(const ScreenCopy& screen) {
  long long escapeDeadline = 0;  // while the decoder waits: when its short wait runs out
  for (;;) {
    if (TakeRecordedBreak()) return DeviceBreak;
    uint8_t code;
    if (NextKeyCode(Decoder, code)) {
      ToneSinceKey = false;
      ExtendedPending = code == 0 && !ExtendedPending;
      return code;
    }
    if (FeedUnread()) {
      escapeDeadline = 0;
      continue;
    }
    const bool waiting = KeyDecoderWaiting(Decoder);
    if (waiting && escapeDeadline == 0) escapeDeadline = NowMicroseconds() + EscapeWait * 1000LL;
    if (!waiting) escapeDeadline = 0;
    pollfd ready[2] = {{Tty, POLLIN, 0}, {SignalPipeFd(), POLLIN, 0}};
    int count = poll(ready, 2, 0);
    if (count == 0) {
      Flush(screen);
      count = poll(ready, 2, waiting ? MillisecondsUntil(escapeDeadline) : -1);
    }
    if (count < 0) {
      if (errno == EINTR) continue;
      TerminalGone();
    }
    if (count == 0) {
      KeyDecoderTimeout(Decoder);
      escapeDeadline = 0;
      continue;
    }
    if (ready[1].revents != 0) {
      ServiceSignals();
      SendFrame(screen, -1);
    }
    if (ready[0].revents & POLLIN) {
      ReadKeyBytes();
      escapeDeadline = 0;  // the short wait starts again after each byte
    } else if (ready[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
      TerminalGone();
    }
  }
}

bool TakeBreak() {
  // Drawing is where a busy program spends its time: a signal noted meanwhile (an end,
  // a stop) is acted on here rather than at the next key read.
  if (SignalsNoted()) ServiceSignals();
  return TakeRecordedBreak();
}

void DiscardTypeAhead() {
  tcflush(Tty, TCIFLUSH);
  UnreadStart = UnreadEnd = 0;
  CookedBytesLeft = 0;
  ExtendedPending = false;
  ResetKeyDecoder(Decoder, InputCharsetFor(Profile));
  NoteFrame();  // an answer still to come is still looked for
}

void SetBreakChecking(bool on) {
  BreakCheckingOn = on;
  if (on) SetBreakSignal(true);
  EnterRawMode(on);
  if (!on) SetBreakSignal(false);
}

void Tone(const ScreenCopy& screen, int hertz) {
  if (SignalsNoted()) ServiceSignals();
  ToneSinceKey = true;
  const long long now = NowMicroseconds();
  if (LastBell >= 0 && now - LastBell < BellSpacingMicroseconds) return;
  LastBell = now;
  SendFrame(screen, hertz < 0 ? 0 : hertz);
}

// A PC's keyboard held 15 keys; a paste can hold a million.  So the pauses of a tone
// (its length and the gap after it) are left out while further keys are already
// waiting: a paste into a full field is over as soon as it is read.
void Pause(const ScreenCopy& screen, int milliseconds) {
  if (ToneSinceKey && FurtherKeysWaiting()) return;
  Flush(screen);
  const long long deadline = NowMicroseconds() + (milliseconds > 0 ? milliseconds : 0) * 1000LL;
  for (int left = MillisecondsUntil(deadline); left > 0; left = MillisecondsUntil(deadline)) {
    pollfd ready{SignalPipeFd(), POLLIN, 0};
    if (poll(&ready, 1, left) > 0) {  // a resize redrawn, a stop taken, an end ended
      ServiceSignals();
      SendFrame(screen, -1);
    }
  }
}

[[noreturn]] void End(const ScreenCopy& screen, int status, const char* report, const char* inWords) {
  if (SignalsNoted()) ServiceSignals();
  SendLastFrame(screen);
  if (report != nullptr) WriteAll(STDOUT_FILENO, report, std::strlen(report));
  Ended = true;
  RestoreTerminal();
  if (inWords != nullptr) WriteAll(STDERR_FILENO, inWords, std::strlen(inWords));
  std::exit(status);
}

// A program that returns from main (or calls exit) instead of ending through the
// console still leaves the terminal as found (the console has shown its screen).
void RestoreAtExit() {
  if (Ended) return;
  Ended = true;
  RestoreTerminal();
}

const ConsoleDevice TerminalDevice = {
    .flush = Flush,
    .readKey = ReadKey,
    .takeBreak = TakeBreak,
    .discardTypeAhead = DiscardTypeAhead,
    .setBreakChecking = SetBreakChecking,
    .tone = Tone,
    .pause = Pause,
    .end = End,
};

}  // namespace

const ConsoleDevice* OpenTerminalDevice(const char* programName) {
  // Non-blocking, so that a read after poll never waits on keys a break has just
  // discarded; writes wait for room in WriteAll.
  Tty = open("/dev/tty", O_RDWR | O_CLOEXEC | O_NONBLOCK);
  const char* term = std::getenv("TERM");
  if (Tty < 0 || !KeepTerminalMode(Tty)) RefuseToStart(programName, "no terminal to draw on");
  if (term != nullptr && std::strcmp(term, "dumb") == 0)
    RefuseToStart(programName, "no terminal to draw on (TERM is dumb)");
  const TerminalSize size = ReadTerminalSize(Tty);
  if (!LargeEnough(size)) {
    std::fprintf(stderr, "%s: the terminal is %dx%d, smaller than the %dx%d screen\n", programName, size.columns,
                 size.rows, ScreenColumns, ScreenRows);
    std::exit(1);
  }
  Profile = ProfileForTerminal(term, LocaleIsUtf8());
  Decoder.codesOfBytes = TheLocaleCharacters().codeOfByte;
  ResetKeyDecoder(Decoder, InputCharsetFor(Profile));
  EscapeWait = EscapeWaitFor(std::getenv("ESCDELAY"));
  ResetTerminalView(View);
  Output.drain = SendAndEmpty;
  BreakCheckingOn = true;
  PrepareTerminalRestore(Tty, Profile);
  InstallTerminalSignals(Tty);
  // A long file read or a wait for a lock acts on what the handlers noted between its steps.
  SetBetweenStepsAction([] {
    if (SignalsNoted()) ServiceSignals();
  });
  std::atexit(RestoreAtExit);
  EnterRawMode(BreakCheckingOn);
  CookedBytesLeft = BytesTypedCooked(Tty);
  return &TerminalDevice;
}
