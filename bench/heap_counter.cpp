// A counting operator new: the figures show that the console routines allocate nothing.
#include "heap_counter.h"

#include <cstdlib>
#include <new>

namespace {
long long Allocations = 0;
}

long long HeapAllocations() { return Allocations; }

void* operator new(std::size_t size) {
  ++Allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
