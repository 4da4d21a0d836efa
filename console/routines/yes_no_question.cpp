/*
 * Reads keys until Y or N, unless a break ends the program.
 */
#include "yes_no_question.h"

#include "helpers.h"

KeyCode WaitYesOrNo() {
  for (;;) {
    const KeyCode answer = UpperCase(WaitKey());
    if (answer == 'Y' || answer == 'N') return answer;
  }
}
