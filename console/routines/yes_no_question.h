#pragma once
// The answer to a yes/no question already on the screen.
#include "console.h"

// Reads keys until one is Y or N, in either case, and returns 'Y' or 'N'.  Every code
// read is compared, the extended code after a 0 too, so an extended key whose code is
// one of those letters answers: 89 or 121 (Shift+F6, Alt+2) is Y, 78 or 110 (Alt+F7)
// is N.  Every other key is dropped; nothing is drawn and nothing sounds.
KeyCode WaitYesOrNo();
