/*
 * Serves blocks from one free list per size class, filled by cutting up 64 KiB chunks that are
 * kept for reuse; larger requests go straight to the heap. release must get the same size as
 * allocate did, because the size alone decides where the block goes back. The state is shared and
 * unlocked, so calls must not overlap across threads.
 */
#include "platform/frame_pool.h"

#include <array>
#include <new>

namespace corral {
namespace {

constexpr std::size_t kClasses = 6;  // 64, 128, ... 2048 bytes
constexpr std::size_t kMinShift = 6;
constexpr std::size_t kChunkBytes = 64 * 1024;

struct FreeNode {
  FreeNode* next;
};

struct PoolState {
  std::array<FreeNode*, kClasses> free{};
  std::size_t live = 0;
  std::size_t heapBlocks = 0;
};

// Class-level state of the pool: coroutine allocation has no context to pass it through.
PoolState& state() {
  static PoolState s;
  return s;
}

// Picks the smallest class that fits: 100 bytes is over 64, so it gets class 1 (128 bytes). 2049
// fits none and yields -1, meaning the heap.
int sizeClass(std::size_t size) {
  std::size_t cap = std::size_t{1} << kMinShift;
  for (std::size_t c = 0; c < kClasses; ++c, cap <<= 1) {
    if (size <= cap) return static_cast<int>(c);
  }
  return -1;
}

void refill(PoolState& s, int c) {
  std::size_t block = std::size_t{1} << (kMinShift + c);
  auto* chunk = static_cast<unsigned char*>(::operator new(kChunkBytes));
  ++s.heapBlocks;
  // A 128-byte class gets 65536 / 128 = 512 blocks from one chunk.
  for (std::size_t off = 0; off + block <= kChunkBytes; off += block) {
    auto* n = reinterpret_cast<FreeNode*>(chunk + off);
    n->next = s.free[c];
    s.free[c] = n;
  }
}

}  // namespace

void* FramePool::allocate(std::size_t size) {
  PoolState& s = state();
  ++s.live;
  int c = sizeClass(size);
  if (c < 0) {
    ++s.heapBlocks;
    return ::operator new(size);
  }
  if (!s.free[c]) refill(s, c);
  FreeNode* n = s.free[c];
  s.free[c] = n->next;
  return n;
}

void FramePool::release(void* p, std::size_t size) noexcept {
  if (!p) return;
  PoolState& s = state();
  --s.live;
  int c = sizeClass(size);
  if (c < 0) {
    ::operator delete(p);
    return;
  }
  // The link is written into the freed block itself, and the next allocate of this class returns
  // that block first.
  auto* n = static_cast<FreeNode*>(p);
  n->next = s.free[c];
  s.free[c] = n;
}

std::size_t FramePool::live() { return state().live; }
std::size_t FramePool::heapBlocks() { return state().heapBlocks; }

}  // namespace corral
