#include "program_name.h"

#include <cstring>

namespace {

const char* Name = "";

#ifdef _WIN32
// Windows gives the program's whole path, in either kind of slash, with its ".exe": the name
// it was run as is the last component without it, as a user typed it ("configure").
char WindowsName[256];

const char* NameOnWindows(const char* runAs, const char* ownName) {
  const char* start = runAs;
  for (const char* at = runAs; *at; ++at)
    if (*at == '\\' || *at == '/' || *at == ':') start = at + 1;
  size_t length = std::strlen(start);
  if (length > 4 && (std::strcmp(start + length - 4, ".exe") == 0 || std::strcmp(start + length - 4, ".EXE") == 0))
    length -= 4;
  if (length == 0 || length >= sizeof WindowsName) return ownName;
  std::memcpy(WindowsName, start, length);
  WindowsName[length] = '\0';
  return WindowsName;
}
#endif

}  // namespace

void SetProgramName(const char* runAs, const char* ownName) {
  Name = ownName;
  if (runAs == nullptr || *runAs == '\0') return;
#ifdef _WIN32
  Name = NameOnWindows(runAs, ownName);
#else
  const char* slash = std::strrchr(runAs, '/');
  Name = slash == nullptr ? runAs : slash[1] != '\0' ? slash + 1 : ownName;
#endif
}

const char* ProgramName() { return Name; }
