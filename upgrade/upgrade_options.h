#pragma once
// upgrade's command line: the question, or the answer given without it.

// Reads the whole command line before anything else is done; true when -y (--yes) gave the
// answer.  What cannot be taken ends the program with status 64, and --help and --version
// end it with 0 (1 when their text cannot be written).
bool ReadUpgradeOptions(int argc, char** argv);

// The answer Y given on the command line: no terminal is opened and nothing is drawn; the
// data file is erased if present, status 0.
[[noreturn]] void RunWithoutQuestion();
