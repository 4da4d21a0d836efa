#pragma once
// The file presence test of both programs.  It lives beside the file layer it searches
// with, and never reports an error.
#include "short_string.h"

// True when an ordinary file matches the name (case-insensitive, * and ? in the last
// component, only the first 79 characters used).  Never an error.
bool FileExists(const ShortString& name);
