#pragma once
// The file presence test of both programs.  It lives beside the file layer it searches
// with.
#include "check_io.h"
#include "short_string.h"

// True when an ordinary file matches the name (case-insensitive, * and ? in the last
// component, only the first 79 characters used).  A look that failed (a directory
// missing for a moment, too many open files, an I/O error) is no answer: result says why.
bool FileExists(const ShortString& name, FileResult& result);
// Without the reason: false also when the look failed.
bool FileExists(const ShortString& name);
// The same as a program's step: a look that failed ends the program through CheckIo at
// site, never counting as "no such file".
bool FileExists(const ShortString& name, const IoSite& site);
