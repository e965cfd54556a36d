/*
 * Keeps mesh bodies in a hash grid over x and z, each cell holding a linked chain of entries and a
 * box around their bounding spheres. Adding or moving a body merely queues its entry on the dirty
 * list; refresh drains that list and puts entries into their cells, so the grid is current only
 * after a refresh. Removal unlinks at once. Links are indices into entries_ and table_, which stay
 * meaningful when those vectors reallocate, but a cell index goes stale when grow rehashes the
 * table.
 */
#include "platform/body_index.h"

#include <algorithm>
#include <cmath>

#include "platform/game_object.h"
#include "platform/mesh_renderer.h"

namespace corral {

namespace {
// Must be a power of two: findCell masks the hash with size - 1, and doubling in grow keeps that
// valid.
constexpr std::size_t kFirstTable = 1024;  // cells; a level's field and then some
}

BodyIndex::Bound BodyIndex::boundOf(const MeshRenderer& body) {
  const GameObject& o = body.gameObject();
  // Half the diagonal gives a sphere that holds the box in any rotation: size (2, 2, 1) has length
  // 3, so the radius is 1.5.
  return {o.position() + o.rotation().rotate(body.offset()), 0.5f * length(body.size())};
}

void BodyIndex::add(MeshRenderer& body) {
  std::uint32_t index = freeHead_;
  if (index == kNone) {
    index = static_cast<std::uint32_t>(entries_.size());
    entries_.emplace_back();
  } else {
    // A free entry uses next as its free-list link; once placed, the same field links the cell's
    // chain.
    freeHead_ = entries_[index].next;
  }
  entries_[index] = Entry{};
  entries_[index].body = &body;
  body.indexEntry_ = index;
  ++live_;
  moved(body);
}

void BodyIndex::moved(MeshRenderer& body) {
  if (body.indexEntry_ == kNone) return;
  Entry& e = entries_[body.indexEntry_];
  // An entry may be queued once only, as it has a single nextDirty link; further moves before the
  // refresh cost nothing.
  if (e.dirty) return;
  e.dirty = true;
  e.nextDirty = dirtyHead_;
  dirtyHead_ = body.indexEntry_;
}

void BodyIndex::remove(MeshRenderer& body) {
  const std::uint32_t index = body.indexEntry_;
  if (index == kNone) return;
  unplace(index);
  body.indexEntry_ = kNone;
  --live_;
  Entry& e = entries_[index];
  e.body = nullptr;
  // Still on the dirty list, it is freed when the list is next drained, not before: reused
  // meanwhile, it would be linked twice.
  if (!e.dirty) {
    e.next = freeHead_;
    freeHead_ = index;
  }
}

void BodyIndex::clear() {
  // Bodies outlive their entries here, so their indices are reset and a later moved or remove on
  // them returns at once.
  for (Entry& e : entries_)
    if (e.body) e.body->indexEntry_ = kNone;
  std::vector<Entry>().swap(entries_);
  std::vector<Cell>().swap(table_);
  std::vector<std::uint32_t>().swap(used_);
  freeHead_ = dirtyHead_ = kNone;
  live_ = 0;
}

void BodyIndex::refresh() {
  while (dirtyHead_ != kNone) {
    const std::uint32_t index = dirtyHead_;
    Entry& e = entries_[index];
    dirtyHead_ = e.nextDirty;
    e.dirty = false;
    if (!e.body) {  // removed while it waited here
      e.next = freeHead_;
      freeHead_ = index;
      continue;
    }
    e.bound = boundOf(*e.body);
    // This may grow the table, which renumbers cells. grow also updates the cell of each placed
    // entry, so the comparison below still holds, and nothing between here and place can grow it
    // again.
    const std::uint32_t cell = cellFor(e.bound);
    if (cell == e.cell) {
      widen(table_[cell], e.bound);
    } else {
      unplace(index);
      place(index, cell);
    }
  }
}

std::uint32_t BodyIndex::cellFor(const Bound& b) {
  // The negated comparison also catches a NaN radius. Oversized and non-finite bodies share one
  // cell, which the big flag keeps apart from the ordinary cell (0, 0).
  const bool big = !(b.radius <= kCell) || !std::isfinite(b.centre.x) ||
                   !std::isfinite(b.centre.y) || !std::isfinite(b.centre.z);
  if (big) return findCell(0, 0, true);
  // Clamped so that a body flung far off still has a cell; the cell's box is its contents'.
  constexpr float kFar = 1e6f;
  // floor, not a plain cast, keeps cells equal in width across zero: half a cell below zero gives
  // -1, where a cast would give 0.
  const auto x = static_cast<std::int32_t>(std::floor(std::clamp(b.centre.x, -kFar, kFar) / kCell));
  const auto z = static_cast<std::int32_t>(std::floor(std::clamp(b.centre.z, -kFar, kFar) / kCell));
  return findCell(x, z, false);
}

std::uint32_t BodyIndex::findCell(std::int32_t x, std::int32_t z, bool big) {
  // Keeps the table at most three quarters full, so the probe below meets a free slot. With 1024
  // slots, the lookup made when 768 are used doubles the table first. Emptied cells stay used and
  // count too, which keeps probe runs unbroken.
  if (table_.empty() || (used_.size() + 1) * 4 > table_.size() * 3) grow();
  const std::size_t mask = table_.size() - 1;
  std::size_t h = (static_cast<std::uint32_t>(x) * 73856093u) ^
                  (static_cast<std::uint32_t>(z) * 19349663u) ^ (big ? 83492791u : 0u);
  for (h &= mask;; h = (h + 1) & mask) {
    Cell& c = table_[h];
    if (!c.used) {
      c.used = true;
      c.x = x;
      c.z = z;
      c.big = big;
      used_.push_back(static_cast<std::uint32_t>(h));
      return static_cast<std::uint32_t>(h);
    }
    if (c.x == x && c.z == z && c.big == big) return static_cast<std::uint32_t>(h);
  }
}

void BodyIndex::grow() {
  std::vector<Cell> old;
  old.swap(table_);
  table_.resize(std::max(kFirstTable, old.size() * 2));
  std::vector<std::uint32_t>().swap(used_);
  used_.reserve(table_.size() * 3 / 4 + 1);
  for (const Cell& c : old) {
    if (!c.used) continue;
    // Cannot grow again from here: the new table is twice the old size and used_ starts empty.
    const std::uint32_t to = findCell(c.x, c.z, c.big);
    Cell& n = table_[to];
    n.head = c.head;
    n.count = c.count;
    n.lo = c.lo;
    n.hi = c.hi;
    for (std::uint32_t i = c.head; i != kNone; i = entries_[i].next) entries_[i].cell = to;
  }
}

void BodyIndex::widen(Cell& c, const Bound& b) {
  const Vec3 r{b.radius, b.radius, b.radius};
  const Vec3 lo = b.centre - r, hi = b.centre + r;
  // place widens before it counts the body, so the first body in an emptied cell replaces the old
  // box. Otherwise the box only grows, and may be larger than its contents after bodies move or
  // leave.
  if (c.count == 0) {
    c.lo = lo;
    c.hi = hi;
    return;
  }
  c.lo = {std::min(c.lo.x, lo.x), std::min(c.lo.y, lo.y), std::min(c.lo.z, lo.z)};
  c.hi = {std::max(c.hi.x, hi.x), std::max(c.hi.y, hi.y), std::max(c.hi.z, hi.z)};
}

void BodyIndex::place(std::uint32_t index, std::uint32_t cell) {
  Entry& e = entries_[index];
  Cell& c = table_[cell];
  widen(c, e.bound);
  e.cell = cell;
  e.prev = kNone;
  e.next = c.head;
  if (c.head != kNone) entries_[c.head].prev = index;
  c.head = index;
  ++c.count;
}

void BodyIndex::unplace(std::uint32_t index) {
  Entry& e = entries_[index];
  // An entry still waiting for its first refresh is in no cell.
  if (e.cell == kNone) return;
  Cell& c = table_[e.cell];
  if (e.prev != kNone) {
    entries_[e.prev].next = e.next;
  } else {
    c.head = e.next;
  }
  if (e.next != kNone) entries_[e.next].prev = e.prev;
  --c.count;
  e.cell = e.prev = e.next = kNone;
}

}  // namespace corral
