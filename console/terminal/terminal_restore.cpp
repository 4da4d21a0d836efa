#include "terminal/terminal_restore.h"

#include <csignal>
#include <cstring>

#include "render/renderer.h"
#include "terminal/terminal_mode.h"
#include "process/whole_write.h"

namespace {

// A piece of the restoring bytes, rendered in ordinary code and read by the handlers.
struct RestorePart {
  char bytes[64];
  int length = 0;
};

int RestoreFd = -1;
TerminalProfile RestoreProfile;
RestorePart Restore;         // colours, character set, cursor shown, bell
RestorePart GiveBack;        // the screen cleared in the terminal's own colours
RestorePart KindShape;       // the kind's own cursor reset
RestorePart Answered[2];     // the shape the terminal answered, written turn about
volatile sig_atomic_t AnsweredPart = -1;  // which of Answered holds it; -1: no answer
volatile sig_atomic_t OutputSent = 0;
volatile sig_atomic_t ShapeChanged = 0;

// CAN ends an escape sequence that a signal may have cut in half, so that the
// restoring bytes are read as what they are.
constexpr char CancelSequence = 0x18;

// How long the restoring bytes may wait for a terminal that takes no output (Scroll
// Lock, a stopped SSH client): a way out is never held up by it for longer.  The mode
// is put back whether they went out or not.
constexpr int RestoreWaitMilliseconds = 200;

OutputBuffer Rendered;  // where the parts are rendered, in ordinary code only

void Keep(RestorePart& part) {
  const int length = Rendered.length < static_cast<int>(sizeof part.bytes) ? Rendered.length : 0;
  std::memcpy(part.bytes, Rendered.bytes, static_cast<size_t>(length));
  part.length = length;
  Rendered.length = 0;
}

void Add(char* bytes, int& length, const RestorePart& part) {
  std::memcpy(bytes + length, part.bytes, static_cast<size_t>(part.length));
  length += part.length;
}

void RestoreWith(bool giveBackScreen) {
  if (RestoreFd < 0) return;
  // Also from the background (after a shell took the terminal back): without this,
  // SIGTTOU would stop a program that is on its way out.
  sigset_t ttou, old;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigprocmask(SIG_BLOCK, &ttou, &old);
  if (OutputSent) {
    char bytes[1 + 4 * sizeof(RestorePart::bytes)];
    int length = 0;
    bytes[length++] = CancelSequence;
    Add(bytes, length, Restore);
    if (giveBackScreen) Add(bytes, length, GiveBack);
    const int answered = AnsweredPart;
    if (ShapeChanged) Add(bytes, length, answered >= 0 ? Answered[answered] : KindShape);
    WriteAll(RestoreFd, bytes, static_cast<size_t>(length), WriteWait{.milliseconds = RestoreWaitMilliseconds});
  }
  RestoreTerminalMode();
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

}  // namespace

void PrepareTerminalRestore(int fd, const TerminalProfile& profile) {
  RestoreFd = fd;
  RestoreProfile = profile;
  Rendered.length = 0;
  RenderRestore(profile, Rendered);
  Keep(Restore);
  RenderGiveBackScreen(Rendered);
  Keep(GiveBack);
  RenderCursorShapeBack(profile, profile.cursorReset, Rendered);
  Keep(KindShape);
  AnsweredPart = -1;
  ShapeChanged = 0;
}

void NoteTerminalOutput() { OutputSent = 1; }

void NoteCursorShapeChanged() { ShapeChanged = 1; }

void NoteCursorStyleAnswer(int shape) {
  const int next = AnsweredPart == 0 ? 1 : 0;  // never the part a handler may be reading
  RenderCursorShapeBack(RestoreProfile, shape, Rendered);
  Keep(Answered[next]);
  AnsweredPart = next;
}

void RestoreTerminal() { RestoreWith(false); }

void RestoreTerminalGivingScreenBack() { RestoreWith(true); }
