#pragma once
// The signals of the whole process, with a terminal or without: the ones ignored so that
// a failed write is an ordinary write error, the ones that end the process, and the hold
// that lets a save once begun finish before such a signal takes effect.
#include <csignal>

// Signals whose default action ends the process.
inline constexpr int EndingSignals[] = {
    SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU,
#ifdef SIGPOLL
    SIGPOLL,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

// Once per run, before the options are acted on: SIGPIPE and SIGXFSZ ignored, so that a
// closed pipe is a write error and a file-size limit a full disk.
void SetUpProcessSignals();

// From the hold to the release the ending signals (SIGINT too) wait, blocked.  Released,
// one that came meanwhile is noted at once (or, where no handler is installed, ends the
// process by its default action).
void HoldEndingSignals();
void ReleaseEndingSignals();

// Long work (a large file read, a wait for a lock) calls ActBetweenSteps between its
// steps; a run whose ending signals are only noted (the terminal's handlers) sets the
// action that acts on them there.  Without an action the default actions act by themselves.
void SetBetweenStepsAction(void (*action)());
void ActBetweenSteps();

// Sleeps up to milliseconds, with held signals let through meanwhile, then acts between
// steps: a wait inside a save that an ending signal may still cut short.
void PauseBetweenSteps(int milliseconds);
