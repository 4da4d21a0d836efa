/*
 * Holds the failures a test has asked for, one slot per step and one shortened write, until a step
 * consults them. The stores are static and outlast a test, so they need clearing between tests.
 */
#include "files/file_step_failures.h"

namespace {

// Per step, the errno value to fail with and how many to let pass first.
struct StepFailure {
  // 0 marks an empty slot, whatever the other fields hold.
  int errnoValue;
  int after;
  bool lasting;  // not used up
};
StepFailure StepFailures[FileStepCount] = {};
struct ShortWrite {
  bool due;
  size_t bytes;
  int thenErrno;
};
ShortWrite ShortWriteDue = {};

}  // namespace

void FailFileStep(FileStep step, int errnoValue, int after) {
  StepFailures[static_cast<int>(step)] = {errnoValue, after, false};
}

void FailFileStepFromNowOn(FileStep step, int errnoValue) {
  StepFailures[static_cast<int>(step)] = {errnoValue, 0, true};
}

void ShortenFileWrite(size_t bytes, int thenErrno) { ShortWriteDue = {true, bytes, thenErrno}; }

void ClearFileStepFailures() {
  for (StepFailure& failure : StepFailures) failure = {};
  ShortWriteDue = {};
}

int TakeFileStepFailure(FileStep step) {
  StepFailure& failure = StepFailures[static_cast<int>(step)];
  if (failure.errnoValue == 0) return 0;
  // With after 2, two calls pass and count it down to 0, and the third gets the errno value.
  if (failure.after > 0) {
    --failure.after;
    return 0;
  }
  const int errnoValue = failure.errnoValue;
  if (!failure.lasting) failure = {};
  return errnoValue;
}

size_t FileWriteLength(size_t count) {
  // With bytes 5, a count of 16 becomes 5, while a count of 5 or less passes whole and leaves the
  // request waiting.
  if (!ShortWriteDue.due || count <= ShortWriteDue.bytes) return count;
  const ShortWrite shortened = ShortWriteDue;
  ShortWriteDue = {};
  if (shortened.thenErrno != 0) FailFileStep(FileStep::Write, shortened.thenErrno);
  return shortened.bytes;
}
