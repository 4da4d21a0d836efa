#include "terminal/terminal_restore.h"

#include <csignal>
#include <cstring>

#include "render/renderer.h"
#include "terminal/terminal_mode.h"
#include "process/whole_write.h"

namespace {

// How long the restoring bytes may wait for a terminal that takes no output (Scroll
// Lock, a stopped SSH client): a way out is never held up by it for longer.  The mode
// is put back whether they went out or not.
constexpr int RestoreWaitMilliseconds = 200;

// Takes what was rendered into the part, and empties the scratch for the next.
void Keep(RestorePart& part, OutputBuffer& rendered) {
  const int length = rendered.length < static_cast<int>(sizeof part.bytes) ? rendered.length : 0;
  std::memcpy(part.bytes, rendered.bytes, static_cast<size_t>(length));
  part.length = length;
  rendered.length = 0;
}

void Add(char* bytes, int& length, const RestorePart& part) {
  std::memcpy(bytes + length, part.bytes, static_cast<size_t>(part.length));
  length += part.length;
}

void RestoreWith(const SignalSafeState& state, bool giveBackScreen) {
  if (state.tty < 0) return;
  // Also from the background (after a shell took the terminal back): without this,
  // SIGTTOU would stop a program that is on its way out.
  sigset_t ttou, old;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigprocmask(SIG_BLOCK, &ttou, &old);
  if (state.outputSent) {
    // The restore begins with an Esc, which ends any escape sequence or control string a
    // signal may have cut in half, so the bytes are read as what they are; no CAN or SUB,
    // which konsole and zutty draw as a glyph.
    char bytes[4 * sizeof(RestorePart::bytes)];
    int length = 0;
    if (state.keyboardPushed) Add(bytes, length, state.keyboardPop);
    Add(bytes, length, state.restore);
    if (giveBackScreen) Add(bytes, length, state.giveBack);
    const int answered = state.answeredPart;
    if (state.shapeChanged && answered >= 0) Add(bytes, length, state.answered[answered]);
    WriteAll(state.tty, bytes, static_cast<size_t>(length), WriteWait{.milliseconds = RestoreWaitMilliseconds});
  }
  RestoreTerminalMode(state);
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

}  // namespace

void PrepareTerminalRestore(SignalSafeState& state, const TerminalProfile& profile, OutputBuffer& scratch) {
  scratch.length = 0;
  RenderRestore(profile, scratch);
  Keep(state.restore, scratch);
  RenderGiveBackScreen(scratch);
  Keep(state.giveBack, scratch);
  RenderKeyboardPop(scratch);
  Keep(state.keyboardPop, scratch);
  state.keyboardPushed = 0;
  state.answeredPart = -1;
  state.shapeChanged = 0;
}

void NoteCursorStyleAnswer(SignalSafeState& state, const TerminalProfile& profile, int shape,
                           OutputBuffer& scratch) {
  const int next = state.answeredPart == 0 ? 1 : 0;  // never the part a handler may be reading
  scratch.length = 0;
  RenderCursorShapeBack(profile, shape, scratch);
  Keep(state.answered[next], scratch);
  state.answeredPart = next;
}

void RestoreTerminal(const SignalSafeState& state) { RestoreWith(state, false); }

void RestoreTerminalGivingScreenBack(const SignalSafeState& state) { RestoreWith(state, true); }
