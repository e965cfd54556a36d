#pragma once
// Coroutine frames come from here so that starting and stepping routines does not hit the
// heap in a steady game: freed frames go to a free list per size class and are reused.

#include <cstddef>
#include <cstdint>

namespace corral {

class FramePool {
 public:
  static void* allocate(std::size_t size);
  static void release(void* p, std::size_t size) noexcept;

  /// Frames handed out and not yet released (for tests and benchmarks).
  static std::size_t live();
  /// Blocks taken from the system heap so far.
  static std::size_t heapBlocks();
};

}  // namespace corral
