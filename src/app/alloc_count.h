#pragma once
// Heap allocations counted by the corral binary's own operator new (alloc_count.cpp, linked
// into the executable only).

#include <cstdint>

namespace corral {
std::uint64_t allocationCount();
}
