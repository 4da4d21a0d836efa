// libFuzzer target: any run of the console routines, rendered for any terminal profile
// into libvterm, leaves the terminal showing the console's copy at every flush.
#include <cstdio>
#include <cstdlib>

#include "renderer_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string broken = CheckRendering(data, size);
  if (!broken.empty()) {
    std::fprintf(stderr, "renderer: %s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
