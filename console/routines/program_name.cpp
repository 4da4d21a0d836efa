#include "program_name.h"

#include <cstring>

namespace {

const char* Name = "";

}  // namespace

void SetProgramName(const char* runAs, const char* ownName) {
  Name = ownName;
  if (runAs == nullptr || *runAs == '\0') return;
  const char* slash = std::strrchr(runAs, '/');
  Name = slash == nullptr ? runAs : slash[1] != '\0' ? slash + 1 : ownName;
}

const char* ProgramName() { return Name; }
