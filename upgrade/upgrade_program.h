#pragma once
// The upgrade tool's main routine: warns, asks, and deletes "baseball.dat".
[[noreturn]] void RunUpgrade();
