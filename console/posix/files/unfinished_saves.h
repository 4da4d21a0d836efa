#pragma once
// The leftovers of saves killed before their rename: hidden new files beside the file
// they were to replace, each under the flock its writer held while it lived.

// Removes the hidden new files that killed saves of the file the name means left beside
// it, those of the user running this whose flock can be taken (their writer is gone).
// Never an error.
void RemoveUnfinishedSaves(const char* name);
