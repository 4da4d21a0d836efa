/*
 * Keeps the last part of a given path as a pointer into the caller's string, not a copy.
 */
#include "program_name.h"

#include <cstring>

namespace {

const char* Name = "";

}  // namespace

void SetProgramName(const char* name) {
  if (name == nullptr || *name == '\0') return;
  const char* slash = std::strrchr(name, '/');
  Name = slash != nullptr && slash[1] != '\0' ? slash + 1 : name;
}

const char* ProgramName() { return Name; }
