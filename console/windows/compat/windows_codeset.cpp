/*
 * Names the output character set from the console's code page, and answers the POSIX locale calls
 * with one shared dummy object.
 */
#include "langinfo.h"
#include <windows.h>

#include <clocale>
#include <cstdio>

namespace {
char Name[16] = "UTF-8";
}  // namespace

char* nl_langinfo(nl_item item) {
  if (item != CODESET) return Name;
  DWORD mode = 0;
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  // GetConsoleMode fails on a pipe or a file, which tells redirected output from a console.
  const UINT page = GetConsoleMode(output, &mode) ? GetConsoleOutputCP() : CP_UTF8;
  if (page == CP_UTF8) {
    std::snprintf(Name, sizeof Name, "UTF-8");
  } else {
    std::snprintf(Name, sizeof Name, "CP%u", page);
    char locale[16];
    // A dot and a number name just the code page: ".850" for 850.
    std::snprintf(locale, sizeof locale, ".%u", page);
    std::setlocale(LC_CTYPE, locale);
  }
  return Name;
}

struct OutputCodePageLocale {};

namespace {
OutputCodePageLocale TheOutputCodePage;
}  // namespace

locale_t newlocale(int, const char*, locale_t) { return &TheOutputCodePage; }
void freelocale(locale_t) {}
// There is one setting only: the process's own, which nl_langinfo puts on the code page.
locale_t uselocale(locale_t) { return &TheOutputCodePage; }
char* nl_langinfo_l(nl_item item, locale_t) { return nl_langinfo(item); }
