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
#include "keys/terminal_answers.h"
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
#include "terminal/terminal_state.h"
#include "process/whole_write.h"

namespace {

// The terminal's state, the one place it is kept; its signal-safe part is the handlers' too.
TerminalState Terminal;
SignalSafeState& Shared = Terminal.shared;

// A bell is rung at most this often: one per refused key as the refusal beep is
// typed, never more, however fast keys come (a paste into a full field).
constexpr long long BellSpacingMicroseconds = 65000;

// The terminal went away (window closed, link dropped): restore what still can be,
// and end without spinning on a dead descriptor.  Nothing is left to do, and exit
// handlers would only turn to the dead terminal again, so none are run.
[[noreturn]] void TerminalGone() {
  Terminal.ended = true;
  RestoreTerminal(Shared);
  _exit(129);
}

// SIGTERM, SIGHUP and their kind: nothing saved, the terminal restored with the screen
// given back cleared, and the process ends by the same signal so that its parent sees it.
void WaitForAnswersDue();

[[noreturn]] void EndRestoredBySignal(int sig) {
  WaitForAnswersDue();
  Terminal.ended = true;
  RestoreTerminalGivingScreenBack(Shared);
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
  Shared.outputSent = 1;
  const WriteWait wait{.wakeFd = Shared.pipeRead, .onWake = ServiceSignals};
  if (!WriteAll(Shared.tty, buffer.bytes, static_cast<size_t>(buffer.length), wait)) TerminalGone();
}

// A frame longer than the buffer goes out in more than one write.
void SendAndEmpty(OutputBuffer& full) {
  Send(full);
  full.length = 0;
}

void CheckSize() {
  Terminal.tooSmall = !LargeEnough(ReadTerminalSize(Shared.tty));
  ForgetTerminalView(Terminal.view);  // every drawn cell again, now or once it is large enough
}

// Acts on the signals the handlers noted: ends by a terminating one, stops and comes
// back for SIGTSTP, takes a new size.  What needs drawing is drawn by the next frame.
void ServiceSignals() {
  DrainSignalPipe(Shared);
  if (const int sig = TakeEndingSignal(Shared)) EndRestoredBySignal(sig);
  bool resumed = TakeSignal(Shared, SIGCONT);  // stopped from outside, left raw: others may have drawn
  bool stopped = false;
  if (TakeSignal(Shared, SIGTSTP)) {
    RestoreTerminalGivingScreenBack(Shared);
    StopProcess();
    DrainSignalPipe(Shared);
    TakeSignal(Shared, SIGCONT);
    resumed = stopped = true;
  }
  if (resumed) EnterRawMode(Shared, Shared.breakChecking != 0);
  if (stopped) Terminal.cookedBytesLeft = BytesTypedCooked(Shared);
  const bool resized = TakeSignal(Shared, SIGWINCH);
  if (resumed || resized) CheckSize();
}

// What a frame about to go out sets up for the way out (a shape the program set is put
// back at the end), with the questions it carries: the first output's, then the cursor
// style's once DA2 named a kind that answers it, and the keyboard protocol's push.
void NoteFrame() {
  if (Terminal.view.cursorShape >= 0) Shared.shapeChanged = 1;
  OutputBuffer& out = Terminal.output;
  if (Terminal.asks && !Terminal.questionsSent && out.length > 0) {
    RenderQuestions(Terminal.profile.kind.asksKeyboardProtocol, out);
    const uint8_t keyboard = Terminal.profile.kind.asksKeyboardProtocol ? QuestionKeyboardFlags : 0;
    QuestionsSent(Terminal.decoder, static_cast<uint8_t>(keyboard | QuestionWhoItIs | QuestionFence));
    Terminal.questionsSent = true;
  }
  if (Terminal.askCursorStyle) {
    RenderCursorStyleQuestion(out);
    QuestionsSent(Terminal.decoder, QuestionCursorStyle | QuestionFence);
    Terminal.askCursorStyle = false;
  }
  if (Terminal.pushKeyboard) {
    RenderKeyboardPush(out);
    Shared.keyboardPushed = 1;  // before it goes out: a way out meanwhile pops it, harmlessly
    Terminal.pushKeyboard = false;
  }
}

// Brings the terminal to the copy in one write, with a tone after it (hertz < 0: none).
void SendFrame(const ScreenCopy& screen, int hertz) {
  if (Terminal.tooSmall) return;
  Terminal.output.length = 0;
  RenderFrame(screen, Terminal.view, Terminal.profile, Terminal.output);
  if (hertz >= 0) RenderTone(hertz, Terminal.profile, Terminal.output);
  NoteFrame();
  Send(Terminal.output);
}

void Flush(const ScreenCopy& screen) {
  if (Terminal.ended) return;  // restored already: nothing more is sent
  if (SignalsNoted(Shared)) ServiceSignals();
  SendFrame(screen, -1);
}

// The program's last frame, in one write: a screen just cleared is given back cleared
// in the terminal's own colours.
void SendLastFrame(const ScreenCopy& screen) {
  if (Terminal.tooSmall) return;
  Terminal.output.length = 0;
  RenderLastFrame(screen, Terminal.view, Terminal.profile, Terminal.output);
  NoteFrame();
  Send(Terminal.output);
}

// What the terminal's answers tell: who it is (and so whether to ask its cursor style), its
// cursor style, whether it takes the keyboard protocol.  Between frames.
void TakeTerminalAnswers() {
  const uint8_t answered = TakeAnswers(Terminal.decoder);
  const TerminalAnswers& answers = Terminal.decoder.answers;
  if (Terminal.awaitingAtExit) return;  // nothing more is asked or pushed on the way out
  if ((answered & QuestionWhoItIs) && Terminal.profile.kind.cursorShape &&
      KindAnswersCursorStyle(answers.whoType, answers.whoVersion))
    Terminal.askCursorStyle = true;
  if ((answered & QuestionCursorStyle) && answers.cursorStyle >= 0) {
    NoteCursorStyleAnswer(Shared, Terminal.profile, answers.cursorStyle, Terminal.output);
    Terminal.view.userShapeKnown = true;
  }
  if (answered & QuestionKeyboardFlags) Terminal.pushKeyboard = true;
}

bool FeedUnread() {
  UnreadBytes& unread = Terminal.unread;
  KeyDecoder& decoder = Terminal.decoder;
  const bool any = unread.start < unread.end;
  while (unread.start < unread.end && KeyDecoderRoom(decoder) >= KeyDecoderRoomPerByte)
    FeedKeyByte(decoder, unread.bytes[unread.start++]);
  TakeTerminalAnswers();
  return any;
}

void ReadKeyBytes() {
  UnreadBytes& unread = Terminal.unread;
  const ssize_t got = read(Shared.tty, unread.bytes, sizeof unread.bytes);
  if (got == 0) TerminalGone();
  if (got < 0) {
    if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) return;
    TerminalGone();
  }
  unread.start = 0;
  unread.end = static_cast<size_t>(got);
  // Typed before the raw mode, Enter came through the line discipline as LF.
  for (size_t i = 0; i < unread.end && Terminal.cookedBytesLeft > 0; ++i, --Terminal.cookedBytesLeft)
    if (unread.bytes[i] == '\n') unread.bytes[i] = '\r';
  FeedUnread();
}

// True when a further key, or bytes that may make one, are already there to be read
// (the extended code of a key whose 0 was taken is the same key, not a further one).
bool FurtherKeysWaiting() {
  const KeyDecoder& decoder = Terminal.decoder;
  if (KeyDecoderCodes(decoder) > (Terminal.extendedPending ? 1 : 0) || KeyDecoderWaiting(decoder) ||
      Terminal.unread.start < Terminal.unread.end)
    return true;
  pollfd ready{Shared.tty, POLLIN, 0};
  return poll(&ready, 1, 0) > 0 && (ready.revents & POLLIN) != 0;
}

// While keys are already waiting nothing is sent: the screen is shown only when the
// program would wait for a key, so a paste of any length takes a handful of writes.
int ReadKey(const ScreenCopy& screen) {
  long long escapeDeadline = 0;  // while the decoder waits: when its short wait runs out
  for (;;) {
    if (TakeRecordedBreak(Shared)) return DeviceBreak;
    uint8_t code;
    if (NextKeyCode(Terminal.decoder, code)) {
      Terminal.toneSinceKey = false;
      Terminal.extendedPending = code == 0 && !Terminal.extendedPending;
      return code;
    }
    if (FeedUnread()) {
      escapeDeadline = 0;
      continue;
    }
    const bool waiting = KeyDecoderWaiting(Terminal.decoder);
    // Bytes that may be an answer wait for the rest of it longer than a key's do.
    const int wait = KeyDecoderAwaitsAnswer(Terminal.decoder) ? AnswerWaitMilliseconds : Terminal.escapeWait;
    if (waiting && escapeDeadline == 0) escapeDeadline = NowMicroseconds() + wait * 1000LL;
    if (!waiting) escapeDeadline = 0;
    pollfd ready[2] = {{Shared.tty, POLLIN, 0}, {Shared.pipeRead, POLLIN, 0}};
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
      KeyDecoderTimeout(Terminal.decoder);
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
  if (SignalsNoted(Shared)) ServiceSignals();
  const bool recorded = TakeRecordedBreak(Shared);  // taken either way: a break is acted on once
  return recorded && Shared.breakChecking != 0;
}

void DiscardTypeAhead() {
  tcflush(Shared.tty, TCIFLUSH);
  Terminal.unread.start = Terminal.unread.end = 0;
  Terminal.cookedBytesLeft = 0;
  Terminal.extendedPending = false;
  ResetKeyDecoder(Terminal.decoder, Terminal.decoder.charset);  // an answer still due is still looked for
}

// On: the handler records breaks before the key can make one; off: the key makes none
// before the handler ignores a SIGINT.
void SetTerminalBreakChecking(bool on) {
  if (on) Shared.breakChecking = 1;
  EnterRawMode(Shared, on);
  if (!on) Shared.breakChecking = 0;
}

void SoundOnTerminal(const ScreenCopy& screen, int hertz) {
  if (SignalsNoted(Shared)) ServiceSignals();
  Terminal.toneSinceKey = true;
  // Each code 7 drawn rings once (hertz 0); only the refusal beep's tone is spaced out.
  const long long now = NowMicroseconds();
  if (hertz > 0 && Terminal.lastBell >= 0 && now - Terminal.lastBell < BellSpacingMicroseconds) return;
  if (hertz > 0) Terminal.lastBell = now;
  SendFrame(screen, hertz < 0 ? 0 : hertz);
}

// A PC's keyboard held 15 keys; a paste can hold a million.  So the pauses of a tone
// (its length and the gap after it) are left out while further keys are already
// waiting: a paste into a full field is over as soon as it is read.
void PauseOnTerminal(const ScreenCopy& screen, int milliseconds) {
  if (Terminal.toneSinceKey && FurtherKeysWaiting()) return;
  Flush(screen);
  const long long deadline = NowMicroseconds() + (milliseconds > 0 ? milliseconds : 0) * 1000LL;
  for (int left = MillisecondsUntil(deadline); left > 0; left = MillisecondsUntil(deadline)) {
    pollfd ready{Shared.pipeRead, POLLIN, 0};
    if (poll(&ready, 1, left) > 0) {  // a resize redrawn, a stop taken, an end ended
      ServiceSignals();
      SendFrame(screen, -1);
    }
  }
}

[[noreturn]] void EndOnTerminal(const ScreenCopy& screen, int status, const char* report, const char* inWords) {
  if (SignalsNoted(Shared)) ServiceSignals();
  SendLastFrame(screen);
  if (report != nullptr) WriteAll(STDOUT_FILENO, report, std::strlen(report));
  WaitForAnswersDue();
  Terminal.ended = true;
  RestoreTerminal(Shared);
  if (inWords != nullptr) WriteAll(STDERR_FILENO, inWords, std::strlen(inWords));
  std::exit(status);
}

// A program that returns from main (or calls exit) instead of ending through the
// console still leaves the terminal as found (the console has shown its screen).
void RestoreAtExit() {
  if (Terminal.ended) return;
  WaitForAnswersDue();
  Terminal.ended = true;
  RestoreTerminal(Shared);
}

// Answers still due when the program ends are taken in, so that none is left for the shell
// to read or for the restored terminal to echo.  One byte at a time, so that nothing typed
// after the last answer is taken from the shell; at most AnswerWaitMilliseconds, acting on
// signals meanwhile.
void WaitForAnswersDue() {
  if (Terminal.awaitingAtExit || Terminal.ended) return;
  Terminal.awaitingAtExit = true;
  KeyDecoder& decoder = Terminal.decoder;
  FeedUnread();
  const long long deadline = NowMicroseconds() + AnswerWaitMilliseconds * 1000LL;
  while ((decoder.answers.open != 0 || KeyDecoderAwaitsAnswer(decoder)) && MillisecondsUntil(deadline) > 0) {
    pollfd ready[2] = {{Shared.tty, POLLIN, 0}, {Shared.pipeRead, POLLIN, 0}};
    const int count = poll(ready, 2, MillisecondsUntil(deadline));
    if (count < 0 && errno != EINTR) break;
    if (count <= 0) continue;
    if (ready[1].revents != 0) ServiceSignals();
    if (!(ready[0].revents & POLLIN)) {
      if (ready[0].revents != 0) break;  // the terminal has gone
      continue;
    }
    uint8_t byte;
    if (read(Shared.tty, &byte, 1) != 1) break;
    while (KeyDecoderRoom(decoder) < KeyDecoderRoomPerByte) {  // keys typed meanwhile: not the program's now
      uint8_t code;
      NextKeyCode(decoder, code);
    }
    FeedKeyByte(decoder, byte);
    TakeTerminalAnswers();
  }
}

const ConsoleDevice TerminalDevice = {
    .flush = Flush,
    .readKey = ReadKey,
    .takeBreak = TakeBreak,
    .discardTypeAhead = DiscardTypeAhead,
    .setBreakChecking = SetTerminalBreakChecking,
    .tone = SoundOnTerminal,
    .pause = PauseOnTerminal,
    .end = EndOnTerminal,
};

}  // namespace

const ConsoleDevice* OpenTerminalDevice(const char* programName, bool asksTheTerminal) {
  // Non-blocking, so that a read after poll never waits on keys a break has just
  // discarded; writes wait for room in WriteAll.
  Shared.tty = open("/dev/tty", O_RDWR | O_CLOEXEC | O_NONBLOCK);
  const char* term = std::getenv("TERM");
  if (Shared.tty < 0 || !KeepTerminalMode(Shared)) RefuseToStart(programName, "no terminal to draw on");
  if (term != nullptr && std::strcmp(term, "dumb") == 0)
    RefuseToStart(programName, "no terminal to draw on (TERM is dumb)");
  const TerminalSize size = ReadTerminalSize(Shared.tty);
  if (!LargeEnough(size)) {
    std::fprintf(stderr, "%s: the terminal is %dx%d, smaller than the %dx%d screen\n", programName, size.columns,
                 size.rows, ScreenColumns, ScreenRows);
    std::exit(1);
  }
  Terminal.locale = ReadLocaleCharset();
  Terminal.profile = ProfileForTerminal(term, Terminal.locale.set == LocaleSet::Utf8);
  Terminal.glyphs = MakeGlyphTable(Terminal.profile.charset, Terminal.locale);
  Terminal.profile.glyphs = &Terminal.glyphs;
  Terminal.asks = asksTheTerminal;
  Terminal.decoder.codesOfBytes = Terminal.locale.codeOfByte;
  Terminal.decoder.locale = &Terminal.locale;
  InputCharset input = InputCharsetFor(Terminal.profile);
  if (input == InputCharset::Ascii && Terminal.locale.set == LocaleSet::MultiByte) input = InputCharset::MultiByte;
  ResetKeyDecoder(Terminal.decoder, input);
  Terminal.escapeWait = EscapeWaitFor(std::getenv("ESCDELAY"));
  ResetTerminalView(Terminal.view);
  Terminal.output.drain = SendAndEmpty;
  Shared.breakChecking = 1;
  PrepareTerminalRestore(Shared, Terminal.profile, Terminal.output);
  InstallTerminalSignals(Shared);
  // A long file read or a wait for a lock acts on what the handlers noted between its steps.
  SetBetweenStepsAction([] {
    if (SignalsNoted(Shared)) ServiceSignals();
  });
  std::atexit(RestoreAtExit);
  EnterRawMode(Shared, true);
  Terminal.cookedBytesLeft = BytesTypedCooked(Shared);
  return &TerminalDevice;
}
