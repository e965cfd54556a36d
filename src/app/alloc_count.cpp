// Counts heap allocations of the corral binary for --stats. The game has no threads.
#include <cstdlib>
#include <new>

#include "app/alloc_count.h"

namespace {
std::uint64_t gAllocations = 0;
}

namespace corral {
std::uint64_t allocationCount() { return gAllocations; }
}  // namespace corral

void* operator new(std::size_t n) {
  ++gAllocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
