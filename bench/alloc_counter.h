#pragma once
// Counts heap allocations of the whole benchmark binary (alloc_counter.cpp replaces the
// global operator new).

#include <cstdint>

namespace corral::bench {
std::uint64_t allocations();
}
