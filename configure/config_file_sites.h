#pragma once
// Where configure checks each operation on its file: the location the run-time error
// report prints, and what was being done.
#include "check_io.h"
#include "config_file.h"

// The checks of one kind of writing: the defaults, or the save.  The words name the step
// that failed; a save's first step says "save", since refusing an existing read-only file
// is refusing the save, not failing to create something new.
struct WriteSites {
  IoSite create;
  IoSite write;
  IoSite close;
};

constexpr WriteSites DefaultsSites = {
    {0x0001, 0x0110, "create", ConfigurationFileName},
    {0x0001, 0x0124, "write", ConfigurationFileName},
    {0x0001, 0x0138, "close", ConfigurationFileName},
};
// The presence test at start, whose look may fail.
constexpr IoSite FindSite = {0x0001, 0x0204, "open", ConfigurationFileName};
constexpr IoSite LoadOpen = {0x0001, 0x0210, "open", ConfigurationFileName};
constexpr IoSite LoadRead = {0x0001, 0x0224, "read", ConfigurationFileName};
constexpr IoSite LoadClose = {0x0001, 0x0238, "close", ConfigurationFileName};
constexpr WriteSites SaveSites = {
    {0x0001, 0x0310, "save", ConfigurationFileName},
    {0x0001, 0x0324, "write", ConfigurationFileName},
    {0x0001, 0x0338, "close", ConfigurationFileName},
};
// --get: the value written to standard output; --check: a finding written there.
constexpr IoSite GetWrite = {0x0001, 0x0410, "write", "standard output", false};
constexpr IoSite CheckWrite = {0x0001, 0x0420, "write", "standard output", false};
// --set: the update's lock, from its read to the end of its save; waited for in vain.  A
// name that cannot be opened there (a link refused) fails as the read's open does.
constexpr IoSite UpdateLockSite = {0x0001, 0x0510, "save", ConfigurationFileName};
