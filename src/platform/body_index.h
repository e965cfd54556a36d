#pragma once
// Where the scene's drawn bodies are, so a renderer looks only at those its camera may see.
// A level holds thousands of bodies, nearly all of them out of view and at rest; walking them
// all each frame was the largest fixed cost of a frame. Bodies sit in square cells of the
// ground plane by their bounding sphere's centre; a cell keeps the box of all its spheres, so
// one box test rules a whole cell out. Bounds are kept up to date by notice: a body is looked
// at again only when its object's transform or its own size or offset changed.
// Lists are linked through the entries and the cells live in one table, so bodies moving,
// going and coming back allocate nothing once the table has grown to the scene.

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/math.h"

namespace corral {

class MeshRenderer;

class BodyIndex {
 public:
  static constexpr float kCell = 8.0f;  // units; about a field's width across
  static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

  /// A bounding sphere: the mesh centre in world space and half its extents' diagonal.
  struct Bound {
    Vec3 centre;
    float radius = 0;
  };

  void add(MeshRenderer& body);
  /// Its bound is recomputed before the next query.
  void moved(MeshRenderer& body);
  void remove(MeshRenderer& body);
  /// Forgets every body and the memory held for them.
  void clear();
  std::size_t size() const { return live_; }

  /// Brings moved bodies' bounds up to date, then calls visit(body, bound) for each body
  /// whose sphere passes seesSphere(centre, radius), looking only into cells whose box passes
  /// seesBox(min, max). Returns how many bodies were left out. Visits come cell by cell;
  /// order them by the caller's own key where order matters.
  template <class SeesBox, class SeesSphere, class Visit>
  std::size_t query(SeesBox seesBox, SeesSphere seesSphere, Visit visit);

  /// The bound a body has now (its object's transform, its offset and size).
  static Bound boundOf(const MeshRenderer& body);

 private:
  struct Entry {
    MeshRenderer* body = nullptr;
    Bound bound;
    std::uint32_t cell = kNone;                // kNone before it is placed
    std::uint32_t prev = kNone, next = kNone;  // in its cell; next also links the free entries
    std::uint32_t nextDirty = kNone;
    bool dirty = false;
  };
  struct Cell {
    std::int32_t x = 0, z = 0;
    bool used = false;
    bool big = false;  // bodies larger than a cell: together, so they widen no small cell's box
    std::uint32_t head = kNone, count = 0;
    // Grows with what the cell holds; starts over once it is empty.
    Vec3 lo, hi;
  };

  void refresh();
  std::uint32_t cellFor(const Bound& b);
  std::uint32_t findCell(std::int32_t x, std::int32_t z, bool big);
  void grow();
  void place(std::uint32_t index, std::uint32_t cell);
  void unplace(std::uint32_t index);
  static void widen(Cell& c, const Bound& b);

  std::vector<Entry> entries_;
  std::uint32_t freeHead_ = kNone;
  std::uint32_t dirtyHead_ = kNone;
  std::size_t live_ = 0;
  std::vector<Cell> table_;          // open addressing, a power of two long
  std::vector<std::uint32_t> used_;  // table slots in use, capacity for all of them
};

template <class SeesBox, class SeesSphere, class Visit>
std::size_t BodyIndex::query(SeesBox seesBox, SeesSphere seesSphere, Visit visit) {
  refresh();
  std::size_t seen = 0;
  for (std::uint32_t slot : used_) {
    const Cell& c = table_[slot];
    if (c.count == 0 || !seesBox(c.lo, c.hi)) continue;
    for (std::uint32_t i = c.head; i != kNone; i = entries_[i].next) {
      const Entry& e = entries_[i];
      if (!seesSphere(e.bound.centre, e.bound.radius)) continue;
      ++seen;
      visit(*e.body, e.bound);
    }
  }
  return size() - seen;
}

}  // namespace corral
