/*
 * Switches the terminal between the mode saved in state.foundMode and a raw mode built from a copy
 * of it. KeepTerminalMode has to fill foundMode first, as the other functions work from it and do
 * not ask the terminal again.
 */
#include "terminal/terminal_mode.h"

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "keys/key_codes.h"

namespace {

void SetMode(int tty, const termios& mode) {
  // TCSANOW applies the mode without waiting for output to drain or discarding input. A call
  // interrupted by a signal is repeated; any other failure ends the loop unreported.
  while (tcsetattr(tty, TCSANOW, &mode) != 0 && errno == EINTR) {
  }
}

}  // namespace

bool KeepTerminalMode(SignalSafeState& state) { return tcgetattr(state.tty, &state.foundMode) == 0; }

void EnterRawMode(const SignalSafeState& state, bool breakChecking) {
  if (state.tty < 0) return;
  termios raw = state.foundMode;
  tcflag_t inputOff = IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY;
#ifdef IUCLC
  inputOff |= IUCLC;
#endif
  raw.c_iflag &= ~inputOff;
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8 | CREAD;
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN | ISIG);
  // The signal handler discards what was typed ahead; the kernel's own flush would
  // also throw away drawing not yet taken by the terminal.
  raw.c_lflag |= NOFLSH;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  raw.c_cc[VINTR] = BreakByte;
  raw.c_cc[VQUIT] = _POSIX_VDISABLE;
  raw.c_cc[VSUSP] = _POSIX_VDISABLE;
#ifdef VDSUSP
  raw.c_cc[VDSUSP] = _POSIX_VDISABLE;
#endif
  // ISIG was cleared above, so VINTR makes a signal only when this puts it back.
  if (breakChecking) raw.c_lflag |= ISIG;
  SetMode(state.tty, raw);
}

int BytesTypedCooked(const SignalSafeState& state) {
  const tcflag_t input = state.foundMode.c_iflag;
  // IGNCR drops a CR before ICRNL could turn it into LF.
  if (state.tty < 0 || (input & ICRNL) == 0 || (input & IGNCR) != 0) return 0;
  int waiting = 0;
  if (ioctl(state.tty, FIONREAD, &waiting) != 0 || waiting < 0) return 0;
  return waiting;
}

void RestoreTerminalMode(const SignalSafeState& state) {
  if (state.tty >= 0) SetMode(state.tty, state.foundMode);
}
