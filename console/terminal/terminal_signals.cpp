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

constexpr int SignalLimit = 65;
volatile sig_atomic_t Noted[SignalLimit];
volatile sig_atomic_t BreakChecking = 1;
volatile sig_atomic_t BreakRecorded = 0;
volatile sig_atomic_t AnyNoted = 0;  // a cheap look for the drawing path
int BreakTtyFd = -1;
int PipeRead = -1;
int PipeWrite = -1;

// The crash handler runs on a stack of its own, so that the terminal is restored after a
// stack overflow too.
alignas(16) char CrashStack[65536];

// Wakes the key read's poll: one byte on the pipe.  A full pipe has woken it already.
void Wake(int sig) {
  const uint8_t byte = static_cast<uint8_t>(sig);
  [[maybe_unused]] const ssize_t written = write(PipeWrite, &byte, 1);
}

void OnSignal(int sig) {
  const int savedErrno = errno;
  if (sig == SIGINT) {
    if (BreakChecking) {
      BreakRecorded = 1;
      tcflush(BreakTtyFd, TCIFLUSH);  // as the PC's break: typed-ahead keys are gone
      Wake(sig);
    }
  } else if (sig > 0 && sig < SignalLimit) {
    Noted[sig] = 1;
    AnyNoted = 1;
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
  RestoreTerminalGivingScreenBack();
  // Back to the default action: returning re-runs the faulting instruction, and a
  // raised signal (abort) is delivered again as soon as the handler returns.
  SetAction(sig, SIG_DFL, 0);
  raise(sig);
}

}  // namespace

void InstallTerminalSignals(int ttyFd) {
  BreakTtyFd = ttyFd;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
    PipeRead = ends[0];
    PipeWrite = ends[1];
  }
  // Restarted system calls keep file operations elsewhere free of EINTR; the key read
  // polls, and a poll is cut short by a signal whatever the flag.  A signal ignored from
  // the start (nohup) stays ignored.
  for (int sig : EndingSignals) {
    struct sigaction found {};
    if (sigaction(sig, nullptr, &found) == 0 && found.sa_handler == SIG_IGN) continue;
    SetAction(sig, OnSignal, SA_RESTART);
  }
  for (int sig : NotedSignals) SetAction(sig, OnSignal, SA_RESTART);
  stack_t stack{};
  stack.ss_sp = CrashStack;
  stack.ss_size = sizeof CrashStack;
  const bool ownStack = sigaltstack(&stack, nullptr) == 0;
  for (int sig : CrashSignals) SetAction(sig, OnCrash, ownStack ? SA_ONSTACK : 0);
}

int SignalPipeFd() { return PipeRead; }

bool SignalsNoted() { return AnyNoted != 0; }

void DrainSignalPipe() {
  AnyNoted = 0;  // before the taking: a signal noted from here on is seen next time
  uint8_t bytes[64];
  while (read(PipeRead, bytes, sizeof bytes) > 0) {
  }
}

void SetBreakSignal(bool on) { BreakChecking = on ? 1 : 0; }

bool TakeRecordedBreak() {
  if (!BreakRecorded) return false;
  BreakRecorded = 0;
  return true;
}

int TakeEndingSignal() {
  for (int sig : EndingSignals)
    if (Noted[sig]) {
      Noted[sig] = 0;
      return sig;
    }
  return 0;
}

bool TakeSignal(int sig) {
  if (!Noted[sig]) return false;
  Noted[sig] = 0;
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
