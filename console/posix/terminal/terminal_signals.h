#pragma once
// Signals while the terminal is taken over.  The handlers only note the signal and
// write a byte on a pipe, so that the key read (which polls the terminal and the pipe
// together) wakes at once and acts on it in ordinary code.  Crash signals are the
// exception: their handler restores the terminal itself and lets the crash go on.
#include "terminal/terminal_state.h"

// Opens the pipe into state and installs every handler; from then on the handlers read and
// write state, which must outlive the process's run.  state.tty is the terminal whose
// typed-ahead keys a break discards.
void InstallTerminalSignals(SignalSafeState& state);
// Empties the pipe; the noted signals stay noted until taken.
void DrainSignalPipe(SignalSafeState& state);
// True when a signal other than SIGINT has been noted since the pipe was last drained.
bool SignalsNoted(const SignalSafeState& state);
// True once per recorded break.
bool TakeRecordedBreak(SignalSafeState& state);

// A noted signal whose default action ends the process (SIGTERM, SIGHUP...), or 0.
int TakeEndingSignal(SignalSafeState& state);
// True once when sig (SIGTSTP, SIGCONT or SIGWINCH) has been noted since the last take.
bool TakeSignal(SignalSafeState& state, int sig);

// Stops the process as its default action would, until SIGCONT.
void StopProcess();
// Ends the process by sig with its default action, so that the parent sees it.
[[noreturn]] void EndBySignal(int sig);
