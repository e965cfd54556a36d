// Counts heap allocations of the corral binary for --stats. Each thread counts its own, so the
// figure read on the game thread is the game's alone: the settings writer thread's
// allocations neither add to it nor race on it.
#include "app/alloc_count.h"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace {
thread_local std::uint64_t tAllocations = 0;
}

namespace corral {
std::uint64_t allocationCount() { return tAllocations; }
}  // namespace corral

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer owns operator new and delete (replacing them hides its new/free mismatch
// checks and trips them on its own allocations); count through its allocator hook instead.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*,
                                                                             std::size_t),
                                                         void (*free_hook)(const volatile void*));
namespace {
void countMalloc(const volatile void*, std::size_t) { ++tAllocations; }
const int gHooked = __sanitizer_install_malloc_and_free_hooks(countMalloc, nullptr);
}  // namespace
#else
void* operator new(std::size_t n) {
  ++tAllocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#endif
