#pragma once
// What belongs to the whole process on Windows, with a console or without: standard output
// and error written byte for byte, no system dialog for a drive that is not ready, and the
// hold that lets a save once begun finish before a closed console, a logoff or a shutdown
// ends the process (the Windows console's counterparts of the ending signals).

// Once per run, before the options are acted on.
void SetUpProcessSignals();

// From the hold to the release, the console's ending events wait (the handler that acts on
// them blocks until the release).  Holds nest.
void HoldEndingSignals();
void ReleaseEndingSignals();

// Long work (a large file read, a wait for a lock) calls ActBetweenSteps between its
// steps; the console device sets what acts there.
void SetBetweenStepsAction(void (*action)());
void ActBetweenSteps();

// Sleeps up to milliseconds, then acts between steps.
void PauseBetweenSteps(int milliseconds);

// The hold, for the console's event handler: it takes the hold (waiting while a save holds
// it) and never gives it back, since the process ends.
void TakeHoldForGood();
