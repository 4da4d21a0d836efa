#pragma once
// Where configure checks each operation on its file: the location the run-time error
// report prints, and what was being done.
#include "check_io.h"
#include "config_file.h"

// The checks of one kind of writing: the defaults, or the save.
struct WriteSites {
  IoSite create;
  IoSite write;
  IoSite close;
};

constexpr WriteSites DefaultsSites = {
    {0x0001, 0x0110, "create", ConfigurationFileName},
    {0x0001, 0x0124, "create", ConfigurationFileName},
    {0x0001, 0x0138, "create", ConfigurationFileName},
};
constexpr IoSite LoadOpen = {0x0001, 0x0210, "read", ConfigurationFileName};
constexpr IoSite LoadRead = {0x0001, 0x0224, "read", ConfigurationFileName};
constexpr IoSite LoadClose = {0x0001, 0x0238, "read", ConfigurationFileName};
constexpr WriteSites SaveSites = {
    {0x0001, 0x0310, "save", ConfigurationFileName},
    {0x0001, 0x0324, "save", ConfigurationFileName},
    {0x0001, 0x0338, "save", ConfigurationFileName},
};
// --get: the value written to standard output.
constexpr IoSite GetWrite = {0x0001, 0x0410, "write", "standard output"};
// --set: the update's lock, from its read to the end of its save.
constexpr IoSite UpdateLockSite = {0x0001, 0x0510, "save", ConfigurationFileName};
