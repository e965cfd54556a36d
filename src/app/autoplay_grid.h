#pragma once
// The built-in player's planning: cells over a corridor, each free or blocked for the
// collector's centre, and a breadth-first way over the free ones. The buffers keep their
// memory from frame to frame, so steady play allocates nothing.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/math.h"

namespace corral {

class PlanGrid {
 public:
  /// Every cell free: `nx` by `nz` cells of `cell` units from (x0, z0).
  void reset(float x0, float z0, float cell, int nx, int nz);
  /// Room for `cells` cells in at most `rows` rows.
  void reserve(std::size_t cells, std::size_t rows) {
    cells_.reserve(cells);
    rowSpans_.reserve(rows);
  }
  void release() {
    std::vector<std::uint8_t>().swap(cells_);
    std::vector<Span>().swap(rowSpans_);
  }

  /// Rises with every change of the cells.
  std::uint32_t version() const { return version_; }
  int nx() const { return nx_; }
  int nz() const { return nz_; }
  int cellCount() const { return nx_ * nz_; }
  /// The cell nearest (x, z), clamped into the grid.
  int cellOf(Vec2 p) const {
    return nearestCell((p.y - z0_) / cell_, nz_) * nx_ + nearestCell((p.x - x0_) / cell_, nx_);
  }
  Vec2 centre(int i) const;
  bool blocked(int i) const { return cells_[static_cast<std::size_t>(i)] != 0; }
  /// Each cell, row by row: nonzero when blocked.
  const std::vector<std::uint8_t>& cells() const { return cells_; }
  bool blockedAt(Vec2 p) const { return blocked(cellOf(p)); }
  /// Blocks every cell whose centre lies within the box of half size `half` around p.
  void block(Vec2 p, float half);
  /// Whether the straight line from a to b crosses no blocked cell (sampled at half cells).
  bool clearLine(Vec2 a, Vec2 b) const;

 private:
  // std::lround's rounding (halves away from zero) without its library call, which was a
  // tenth of the planner's time: a float plus a half is exact in double, so truncating it
  // rounds as lround does. Anything off the grid (NaN included) lands on its edge cell.
  static int nearestCell(float v, int cells) {
    double d = static_cast<double>(v);
    d = d > -1.0 ? std::min(d, static_cast<double>(cells)) : -1.0;
    return std::clamp(static_cast<int>(d < 0 ? d - 0.5 : d + 0.5), 0, cells - 1);
  }

  struct Span {
    int lo, hi;  // the first and last blocked column of a row; lo > hi: none
  };
  /// Whether the cells of columns x0..x1 and rows z0..z1 are all free, by their rows' spans.
  bool freeRect(int x0, int x1, int z0, int z1) const;

  float x0_ = 0, z0_ = 0, cell_ = 1;
  int nx_ = 0, nz_ = 0;
  std::uint32_t version_ = 0;
  std::vector<std::uint8_t> cells_;
  std::vector<Span> rowSpans_;
};

class PathPlanner {
 public:
  void reserve(std::size_t cells);
  void release();
  /// A way over the free cells of `grid` from `from` to `goal`; `aim` is where to head now:
  /// the farthest point along the way (of the next few cells) the straight line reaches.
  bool planTo(const PlanGrid& grid, Vec2 from, Vec2 goal, Vec2& aim);

 private:
  /// Cells along the way checked for a straight line from the start.
  static constexpr std::size_t kLookAhead = 24;

  void seed(const PlanGrid& grid, int start);
  bool search(const PlanGrid& grid, int target);
  /// The way from cell `start` to `target` into path_; false when there is none.
  bool findWay(const PlanGrid& grid, int start, int target);

  // The last way searched: the same cells of the same grid give the same way.
  const PlanGrid* wayGrid_ = nullptr;
  std::uint32_t wayVersion_ = 0;
  int wayStart_ = -1, wayTarget_ = -1;
  bool wayFound_ = false;
  std::vector<std::uint8_t> seen_;  // reached by the search, or blocked
  std::vector<int> parent_;
  std::vector<int> queue_;
  std::size_t queued_ = 0;  // cells in queue_
  std::vector<int> path_;
};

}  // namespace corral
