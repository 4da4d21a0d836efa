#pragma once
// How many file descriptors this process holds open, so that a test can show a routine
// leaves none behind (compare before and after; the count includes the one used to look).
int OpenDescriptors();
