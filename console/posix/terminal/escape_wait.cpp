/*
 * Turns decimal text into a wait by hand, one digit at a time.
 */
#include "terminal/escape_wait.h"

#include "keys/key_decoder.h"

int EscapeWaitFor(const char* escDelay) {
  if (escDelay == nullptr || *escDelay == '\0') return EscapeWaitMilliseconds;
  int wait = 0;
  for (const char* c = escDelay; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return EscapeWaitMilliseconds;
    wait = wait * 10 + (*c - '0');
    // Checked at each digit, so wait peaks at 100009 and cannot overflow, however long the text.
    if (wait > MaxEscapeWaitMilliseconds) return EscapeWaitMilliseconds;
  }
  return wait;
}
