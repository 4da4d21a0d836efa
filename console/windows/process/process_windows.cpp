#include "process/process_signals.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

namespace {

// The hold is a lock that the console's event handler (a thread of its own) takes before
// it ends the process: a save holding it is finished first.
CRITICAL_SECTION Hold;
bool HoldMade = false;

void MakeHold() {
  if (!HoldMade) {
    InitializeCriticalSection(&Hold);
    HoldMade = true;
  }
}

void (*BetweenStepsAction)() = nullptr;

}  // namespace

void SetUpProcessSignals() {
  MakeHold();
  // The report's CR LF and --get's line go out as they are, as on Linux: the C library's
  // text mode would add a CR before every LF.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  // A drive that is not ready is error 152, never a dialog box waiting for a click.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
}

void HoldEndingSignals() {
  MakeHold();
  EnterCriticalSection(&Hold);
}

void ReleaseEndingSignals() { LeaveCriticalSection(&Hold); }

void TakeHoldForGood() {
  MakeHold();
  EnterCriticalSection(&Hold);
}

void SetBetweenStepsAction(void (*action)()) { BetweenStepsAction = action; }

void ActBetweenSteps() {
  if (BetweenStepsAction != nullptr) BetweenStepsAction();
}

void PauseBetweenSteps(int milliseconds) {
  if (milliseconds > 0) Sleep(static_cast<DWORD>(milliseconds));
  ActBetweenSteps();
}
