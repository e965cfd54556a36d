#pragma once
// Handles for anything kept across frames: an index into a slot table plus a generation.
// Generation 0 means "none", so a default handle never resolves.

#include <algorithm>
#include <cstdint>
#include <vector>

namespace corral {

struct Handle {
  std::uint32_t index = 0;
  std::uint32_t gen = 0;
  explicit operator bool() const { return gen != 0; }
  friend bool operator==(Handle a, Handle b) = default;
};

/// Slot table from handles to raw pointers. Freed slots bump their generation, so stale
/// handles resolve to nullptr. Freed slots are reused last-in first-out.
template <class T>
class SlotTable {
 public:
  Handle insert(T* p) {
    std::uint32_t i;
    if (!free_.empty()) {
      i = free_.back();
      free_.pop_back();
    } else {
      i = static_cast<std::uint32_t>(slots_.size());
      slots_.push_back({nullptr, genFloor_});
      // Room for every slot to be freed, so erasing never allocates in a running frame.
      if (free_.capacity() < slots_.capacity()) free_.reserve(slots_.capacity());
    }
    Slot& s = slots_[i];
    s.ptr = p;
    if (++s.gen == 0) s.gen = 1;
    return {i, s.gen};
  }
  void erase(Handle h) {
    if (h.index < slots_.size() && slots_[h.index].gen == h.gen && h.gen != 0) {
      Slot& s = slots_[h.index];
      s.ptr = nullptr;
      if (++s.gen == 0) s.gen = 1;
      free_.push_back(h.index);
    }
  }
  /// With every slot free, gives the slots' memory back (after a scene as big as the
  /// largest one, a small one would keep it). New slots start above every generation handed
  /// out so far, so an old handle never names a new entry.
  void releaseIfEmpty() {
    if (free_.size() != slots_.size()) return;
    for (const Slot& s : slots_) genFloor_ = std::max(genFloor_, s.gen);
    std::vector<Slot>().swap(slots_);
    std::vector<std::uint32_t>().swap(free_);
  }
  T* get(Handle h) const {
    if (h.gen == 0 || h.index >= slots_.size()) return nullptr;
    const Slot& s = slots_[h.index];
    return s.gen == h.gen ? s.ptr : nullptr;
  }

 private:
  struct Slot {
    T* ptr;
    std::uint32_t gen;
  };
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> free_;
  std::uint32_t genFloor_ = 0;
};

}  // namespace corral
