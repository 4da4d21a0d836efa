#pragma once
// upgrade's command line.

// Reads the whole command line before anything else is done; true when -y (--yes) gave the
// answer.  What cannot be taken ends the program with status 64, and --help and --version
// end it with 0.
bool ReadUpgradeOptions(int argc, char** argv);
