// libFuzzer target: the key decoder against any bytes, any reads and any Esc waits.
#include <cstdio>
#include <cstdlib>

#include "key_decoder_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (const char* broken = CheckKeyDecoding(data, size)) {
    std::fprintf(stderr, "key decoder: %s\n", broken);
    std::abort();
  }
  return 0;
}
