#pragma once
// The upgrade tool's main routine: warns, asks, and deletes "baseball.dat".
[[noreturn]] void RunUpgrade();

// The answer Y given on the command line: no terminal is opened and nothing is drawn; the
// data file is erased if present, status 0.
[[noreturn]] void RunUpgradeAnswered();
