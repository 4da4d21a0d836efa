#pragma once
// nl_langinfo(CODESET) for the C library on Windows, which has no such call.  The character
// set that text to the user goes out in: the console's output code page where standard
// output is a console, UTF-8 into a pipe or a file.  Asking for it also puts the C
// library's own conversions (wcrtomb, mbrtowc) on that code page, so that what is read
// from the set matches what is written.
using nl_item = int;
constexpr nl_item CODESET = 14;

char* nl_langinfo(nl_item item);
