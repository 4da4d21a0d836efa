#include "process/process_signals.h"

#include <poll.h>

#include <ctime>

namespace {

constexpr int IgnoredSignals[] = {SIGPIPE, SIGXFSZ};

sigset_t MaskBeforeHold;  // while a save holds the ending signals
bool Holding = false;
void (*BetweenSteps)() = nullptr;

}  // namespace

void SetUpProcessSignals() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  for (int sig : IgnoredSignals) sigaction(sig, &ignore, nullptr);
}

void HoldEndingSignals() {
  if (Holding) return;
  sigset_t held;
  sigemptyset(&held);
  for (int sig : EndingSignals) sigaddset(&held, sig);
  sigaddset(&held, SIGINT);
  Holding = sigprocmask(SIG_BLOCK, &held, &MaskBeforeHold) == 0;
}

void ReleaseEndingSignals() {
  if (!Holding) return;
  Holding = false;
  sigprocmask(SIG_SETMASK, &MaskBeforeHold, nullptr);
}

void SetBetweenStepsAction(void (*action)()) { BetweenSteps = action; }

void ActBetweenSteps() {
  if (BetweenSteps != nullptr) BetweenSteps();
}

void PauseBetweenSteps(int milliseconds) {
  const timespec wait{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
  sigset_t current;
  sigprocmask(SIG_SETMASK, nullptr, &current);
  // ppoll swaps the mask in atomically: a held signal is delivered now, not after the wait.
  ppoll(nullptr, 0, &wait, Holding ? &MaskBeforeHold : &current);
  ActBetweenSteps();
}
