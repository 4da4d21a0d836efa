#pragma once
// Signals while the terminal is taken over.  The handlers only note the signal and
// write a byte on a pipe, so that the key read (which polls the terminal and the pipe
// together) wakes at once and acts on it in ordinary code.  Crash signals are the
// exception: their handler restores the terminal itself and lets the crash go on.

// Installs every handler; ttyFd is the terminal whose typed-ahead keys a break discards.
void InstallTerminalSignals(int ttyFd);
// The pipe's read end, to poll beside the terminal.
int SignalPipeFd();
// Empties the pipe; the noted signals stay noted until taken.
void DrainSignalPipe();
// True when a signal other than SIGINT has been noted since the pipe was last drained.
bool SignalsNoted();

// With break checking on, SIGINT (from Ctrl+\ or sent) records a break and discards
// typed-ahead keys; with it off, SIGINT is ignored.
void SetBreakSignal(bool on);
// True once per recorded break.
bool TakeRecordedBreak();

// A noted signal whose default action ends the process (SIGTERM, SIGHUP...), or 0.
int TakeEndingSignal();
// True once when sig (SIGTSTP, SIGCONT or SIGWINCH) has been noted since the last take.
bool TakeSignal(int sig);

// Stops the process as its default action would, until SIGCONT.
void StopProcess();
// Ends the process by sig with its default action, so that the parent sees it.
[[noreturn]] void EndBySignal(int sig);
