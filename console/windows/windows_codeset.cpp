/*
 * Answers a CODESET query with the console's output code page, or UTF-8 when standard output is no
 * console.
 */
#include <langinfo.h>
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
  const UINT page = GetConsoleMode(output, &mode) ? GetConsoleOutputCP() : CP_UTF8;
  if (page == CP_UTF8) {
    std::snprintf(Name, sizeof Name, "UTF-8");
  } else {
    // Page 437 gives "CP437" here and ".437" below, so LC_CTYPE follows the console.
    std::snprintf(Name, sizeof Name, "CP%u", page);
    char locale[16];
    std::snprintf(locale, sizeof locale, ".%u", page);
    std::setlocale(LC_CTYPE, locale);
  }
  return Name;
}
