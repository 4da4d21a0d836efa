#include "terminal/terminal_restore.h"

#include <csignal>

#include "render/renderer.h"
#include "terminal/terminal_mode.h"
#include "process/whole_write.h"

namespace {

int RestoreFd = -1;
OutputBuffer RestoreBytes;
volatile sig_atomic_t OutputSent = 0;

// CAN ends an escape sequence that a signal may have cut in half, so that the
// restoring bytes are read as what they are.
constexpr char CancelSequence = 0x18;

// How long the restoring bytes may wait for a terminal that takes no output (Scroll
// Lock, a stopped SSH client): a way out is never held up by it for longer.  The mode
// is put back whether they went out or not.
constexpr int RestoreWaitMilliseconds = 200;

}  // namespace

void PrepareTerminalRestore(int fd, const TerminalProfile& profile) {
  RestoreFd = fd;
  RestoreBytes.length = 0;
  RestoreBytes.bytes[RestoreBytes.length++] = CancelSequence;
  RenderRestore(profile, RestoreBytes);
}

void NoteTerminalOutput() { OutputSent = 1; }

void RestoreTerminal() {
  if (RestoreFd < 0) return;
  // Also from the background (after a shell took the terminal back): without this,
  // SIGTTOU would stop a program that is on its way out.
  sigset_t ttou, old;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigprocmask(SIG_BLOCK, &ttou, &old);
  if (OutputSent)
    WriteAll(RestoreFd, RestoreBytes.bytes, static_cast<size_t>(RestoreBytes.length),
             WriteWait{.milliseconds = RestoreWaitMilliseconds});
  RestoreTerminalMode();
  sigprocmask(SIG_SETMASK, &old, nullptr);
}
