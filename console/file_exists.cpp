/*
 * Answers false for every name, without looking at the disk.
 */
#include "helpers.h"

bool FileExists(const ShortString&) { return false; }
