#pragma once
// Heap allocations counted by the corral binary's own operator new (alloc_count.cpp, linked
// into the executable only).

#include <cstdint>

namespace corral {
/// Heap allocations made so far by the calling thread (read it on the game thread).
std::uint64_t allocationCount();
}  // namespace corral
