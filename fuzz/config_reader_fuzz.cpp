// libFuzzer target: the configuration file's reader against any file, and the save of
// what it read.
#include <cstdio>
#include <cstdlib>

#include "config_reader_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (const char* broken = CheckConfigReading(data, size)) {
    std::fprintf(stderr, "configuration reader: %s\n", broken);
    std::abort();
  }
  return 0;
}
