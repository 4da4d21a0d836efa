#pragma once
// The upgrade tool's main routine: warns, asks, and deletes "baseball.dat".
// Runs on whatever console device is in use; ends through EndProgram.
[[noreturn]] void RunUpgrade();
