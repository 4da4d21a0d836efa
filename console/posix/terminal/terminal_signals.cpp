#include "terminal/terminal_signals.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>

#include "process/process_signals.h"
#include "terminal/terminal_restore.h"

namespace {

// Signals noted for the key read to act on.
constexpr int NotedSignals[] = {SIGINT, SIGWINCH, SIGTSTP, SIGCONT};
// Faults: restored in the handler, then the fault goes on to its default action.
constexpr int CrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS};

// What the handlers read and write, set before any of them is installed.
SignalSafeState* Shared = nullptr;

// The crash handler runs on a stack of its own, so that the terminal is restored after a
// stack overflow too.
alignas(16) char CrashStack[65536];

// Wakes the key read's poll: one byte on the pipe.  A full pipe has woken it already.
void Wake(int sig) {
  const uint8_t byte = static_cast<uint8_t>(sig);
  [[maybe_unused]] const ssize_t written = write(Shared->pipeWrite, &byte, 1);
}

void OnSignal(int sig) {
  const int savedErrno = errno;
  SignalSafeState& state = *Shared;
  if (sig == SIGINT) {
    if (state.breakChecking) {
      state.breakRecorded = 1;
      tcflush(state.tty, TCIFLUSH);  // as the PC's break: typed-ahead keys are gone
      Wake(sig);
    }
  } else if (sig > 0 && sig < SignalLimit) {
    state.noted[sig] = 1;
    state.anyNoted = 1;
    Wake(sig);
  }
  errno = savedErrno;
}

void SetAction(int sig, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  sigaction(sig, &action, nullptr);
}

void Unblock(int sig) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

void OnCrash(int sig) {
  RestoreTerminalGivingScreenBack(*Shared);
  // Back to the default action: returning re-runs the faulting instruction, and a
  // raised signal (abort) is delivered again as soon as the handler returns.
  SetAction(sig, SIG_DFL, 0);
  raise(sig);
}

}  // namespace

void InstallTerminalSignals(SignalSafeState& state) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
    state.pipeRead = ends[0];
    state.pipeWrite = ends[1];
  }
  Shared = &state;
  // The ending signals cut any wait short (no SA_RESTART): a read of a file that blocks,
  // as a FUSE or /proc file can, returns, and the file layer acts on them between its
  // steps.  The key read polls, and a poll is cut short whatever the flag.  A signal
  // ignored from the start (nohup) stays ignored.
  for (int sig : EndingSignals) {
    struct sigaction found {};
    if (sigaction(sig, nullptr, &found) == 0 && found.sa_handler == SIG_IGN) continue;
    SetAction(sig, OnSignal, 0);
  }
  for (int sig : NotedSignals) SetAction(sig, OnSignal, SA_RESTART);
  stack_t stack{};
  stack.ss_sp = CrashStack;
  stack.ss_size = sizeof CrashStack;
  const bool ownStack = sigaltstack(&stack, nullptr) == 0;
  for (int sig : CrashSignals) SetAction(sig, OnCrash, ownStack ? SA_ONSTACK : 0);
}

bool SignalsNoted(const SignalSafeState& state) { return state.anyNoted != 0; }

void DrainSignalPipe(SignalSafeState& state) {
  state.anyNoted = 0;  // before the taking: a signal noted from here on is seen next time
  uint8_t bytes[64];
  while (read(state.pipeRead, bytes, sizeof bytes) > 0) {
  }
}

bool TakeRecordedBreak(SignalSafeState& state) {
  if (!state.breakRecorded) return false;
  state.breakRecorded = 0;
  return true;
}

int TakeEndingSignal(SignalSafeState& state) {
  for (int sig : EndingSignals)
    if (state.noted[sig]) {
      state.noted[sig] = 0;
      return sig;
    }
  return 0;
}

bool TakeSignal(SignalSafeState& state, int sig) {
  if (!state.noted[sig]) return false;
  state.noted[sig] = 0;
  return true;
}

void StopProcess() {
  // SIGSTOP rather than the default SIGTSTP: the kernel drops SIGTSTP for a process
  // group without a parent in its session, and the sender asked for a stop.
  raise(SIGSTOP);
}

void EndBySignal(int sig) {
  SetAction(sig, SIG_DFL, 0);
  Unblock(sig);
  raise(sig);
  _exit(128 + sig);  // only if the signal did not end the process after all
}
