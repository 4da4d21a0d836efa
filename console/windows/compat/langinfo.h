#pragma once
// nl_langinfo(CODESET) and the POSIX locale objects that the locale's character set is read
// through, for the C library on Windows, which has neither.  The character set that text to
// the user goes out in: the console's output code page where standard output is a console,
// UTF-8 into a pipe or a file.  Asking for it also puts the C library's own conversions
// (wcrtomb, mbrtowc) on that code page, so that what is read from the set matches what is
// written; the locale objects stand for that one setting.
using nl_item = int;
constexpr nl_item CODESET = 14;

char* nl_langinfo(nl_item item);

struct OutputCodePageLocale;
using locale_t = OutputCodePageLocale*;
constexpr int LC_CTYPE_MASK = 1;
locale_t newlocale(int mask, const char* name, locale_t base);
void freelocale(locale_t locale);
locale_t uselocale(locale_t locale);
char* nl_langinfo_l(nl_item item, locale_t locale);
