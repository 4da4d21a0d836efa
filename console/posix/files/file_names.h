#pragma once
// How long the names the file layer handles may be.

// Longest name of one directory entry, and room for a directory part in front of it.
constexpr int FileNameCapacity = 255;
constexpr int FilePathCapacity = 1024;
