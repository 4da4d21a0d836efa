#pragma once
// Finding the directory entry a name means, with A to Z and a to z taken as equal.
#include <cstdint>

#include "files/file_names.h"
#include "files/file_step_failures.h"

enum class EntryKind : uint8_t {
  None,      // nothing matches
  Ordinary,  // a regular file, also when reached through a symbolic link, or a link
             // that may not be followed (a file that may not be opened)
  Other,     // a directory, device, FIFO, socket or dangling link
};

struct FoundEntry {
  EntryKind kind = EntryKind::None;
  char name[FileNameCapacity + 1] = {};
};

// Opens the directory part of path (the current directory when there is none) and
// points lastComponent at the rest.  A missing directory gives ENOTDIR (path not found).
int OpenDirectoryOf(const char* path, int& directory, const char*& lastComponent);

// The entry a name means: among the matching entries an ordinary file wins, the one
// spelled exactly, else the first in byte order; else the first other entry in byte
// order.  With wildcards, * and ? in the pattern match any run and any one character,
// and hidden entries (names beginning with '.') never match; the first ordinary file
// found then ends the search.
int SearchDirectory(int directory, const char* pattern, bool wildcards, FoundEntry& found);

// Calls visit with each entry's name and type (a DT_ value; . and .. left out) until it
// returns true.  A failing read of the directory ends the visit with its errno value.
using EntryVisitor = bool (*)(void* context, const char* name, uint8_t type);
// Its reads are steps of the kind given (a Search unless said).
int VisitEntries(int directory, EntryVisitor visit, void* context, FileStep step = FileStep::Search);

// Whether a directory entry's name matches a pattern, A-Z and a-z taken as equal (and
// with wildcards, * and ? as in SearchDirectory).
bool EntryNameMatches(const char* pattern, const char* name, bool wildcards);

// Closes a directory opened by OpenDirectoryOf (no test seam, no result).
void CloseDirectory(int directory);
