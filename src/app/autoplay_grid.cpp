#include "app/autoplay_grid.h"

#include <algorithm>
#include <cmath>

namespace corral {

void PlanGrid::reset(float x0, float z0, float cell, int nx, int nz) {
  x0_ = x0;
  z0_ = z0;
  cell_ = cell;
  nx_ = nx;
  nz_ = nz;
  ++version_;
  cells_.assign(static_cast<std::size_t>(nx * nz), 0);
  rowSpans_.assign(static_cast<std::size_t>(nz), Span{nx, -1});
}

Vec2 PlanGrid::centre(int i) const {
  return {x0_ + static_cast<float>(i % nx_) * cell_, z0_ + static_cast<float>(i / nx_) * cell_};
}

void PlanGrid::block(Vec2 p, float half) {
  const int r = static_cast<int>(half / cell_) + 1;
  const int c = cellOf(p), cx = c % nx_, cz = c / nx_;
  // A centre's x grows with its column and its z with its row, so the cells inside the box
  // are one run of columns by one run of rows: each found once, not tested cell by cell.
  auto inside = [&](float origin, int k, float at) {
    return std::fabs(origin + static_cast<float>(k) * cell_ - at) < half;
  };
  int xLo = std::max(0, cx - r), xHi = std::min(nx_ - 1, cx + r);
  int zLo = std::max(0, cz - r), zHi = std::min(nz_ - 1, cz + r);
  while (xLo <= xHi && !inside(x0_, xLo, p.x)) ++xLo;
  while (xHi >= xLo && !inside(x0_, xHi, p.x)) --xHi;
  while (zLo <= zHi && !inside(z0_, zLo, p.y)) ++zLo;
  while (zHi >= zLo && !inside(z0_, zHi, p.y)) --zHi;
  if (xLo > xHi || zLo > zHi) return;
  ++version_;
  for (int z = zLo; z <= zHi; ++z) {
    auto row = cells_.begin() + static_cast<std::ptrdiff_t>(z) * nx_;
    std::fill(row + xLo, row + xHi + 1, std::uint8_t{1});
    Span& s = rowSpans_[static_cast<std::size_t>(z)];
    s = {std::min(s.lo, xLo), std::max(s.hi, xHi)};
  }
}

bool PlanGrid::freeRect(int x0, int x1, int z0, int z1) const {
  for (int z = std::max(0, z0); z <= std::min(nz_ - 1, z1); ++z) {
    const Span s = rowSpans_[static_cast<std::size_t>(z)];
    if (s.lo <= x1 && s.hi >= x0) return false;
  }
  return true;
}

bool PlanGrid::clearLine(Vec2 a, Vec2 b) const {
  // Every sample's cell lies in the box of the ends' cells (a cell more for rounding): when
  // no row blocks a cell of that box, the line is clear without a sample taken.
  const int ca = cellOf(a), cb = cellOf(b);
  const int ax = ca % nx_, az = ca / nx_, bx = cb % nx_, bz = cb / nx_;
  if (freeRect(std::min(ax, bx) - 1, std::max(ax, bx) + 1, std::min(az, bz) - 1,
               std::max(az, bz) + 1))
    return true;
  float len = std::hypot(b.x - a.x, b.y - a.y);
  int steps = static_cast<int>(len / (cell_ * 0.5f)) + 1;
  for (int i = 1; i <= steps; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(steps);
    if (blockedAt({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t})) return false;
  }
  return true;
}

void PathPlanner::reserve(std::size_t cells) {
  for (auto* v : {&parent_, &queue_, &path_}) v->reserve(cells);
  seen_.reserve(cells);
}

void PathPlanner::release() {
  for (auto* v : {&parent_, &queue_, &path_}) std::vector<int>().swap(*v);
  std::vector<std::uint8_t>().swap(seen_);
  wayGrid_ = nullptr;
}

void PathPlanner::seed(const PlanGrid& grid, int start) {
  // A blocked cell counts as seen: one look tells a cell the search may still take. Only
  // seen cells' parents are read, so the others keep what they held.
  seen_.assign(grid.cells().begin(), grid.cells().end());
  parent_.resize(seen_.size());
  // Each cell joins the queue once at most: written by index, never grown on the way.
  if (queue_.size() < seen_.size()) queue_.resize(seen_.size());
  queued_ = 0;
  seen_[static_cast<std::size_t>(start)] = 1;
  parent_[static_cast<std::size_t>(start)] = start;
  if (!grid.blocked(start)) {
    queue_[queued_++] = start;
    return;
  }
  // The collector may stand clear of every body while its cell's centre does not: the way
  // out starts at the free cells next to it.
  const int sx = start % grid.nx(), sz = start / grid.nx();
  for (int z = std::max(0, sz - 1); z <= std::min(grid.nz() - 1, sz + 1); ++z)
    for (int x = std::max(0, sx - 1); x <= std::min(grid.nx() - 1, sx + 1); ++x)
      if (int n = z * grid.nx() + x; !seen_[static_cast<std::size_t>(n)]) {
        seen_[static_cast<std::size_t>(n)] = 1;
        parent_[static_cast<std::size_t>(n)] = start;
        queue_[queued_++] = n;
      }
}

// Breadth first over the eight neighbours; true once `target` is seen.
bool PathPlanner::search(const PlanGrid& grid, int target) {
  const int nx = grid.nx();
  // The neighbours in the order the edge cells take them too, so the way found is the same.
  const int around[] = {-nx - 1, -nx, -nx + 1, -1, 1, nx - 1, nx, nx + 1};
  for (std::size_t qi = 0; qi < queued_; ++qi) {
    int cell = queue_[qi], cx = cell % nx, cz = cell / nx;
    if (cx > 0 && cz > 0 && cx < nx - 1 && cz < grid.nz() - 1) {  // no neighbour off the grid
      for (int d : around) {
        const int n = cell + d;
        if (seen_[static_cast<std::size_t>(n)]) continue;
        seen_[static_cast<std::size_t>(n)] = 1;
        parent_[static_cast<std::size_t>(n)] = cell;
        if (n == target) return true;
        queue_[queued_++] = n;
      }
      continue;
    }
    for (int dz = -1; dz <= 1; ++dz)
      for (int dx = -1; dx <= 1; ++dx) {
        int x = cx + dx, z = cz + dz;
        if ((dx == 0 && dz == 0) || x < 0 || z < 0 || x >= grid.nx() || z >= grid.nz()) continue;
        int n = z * grid.nx() + x;
        if (seen_[static_cast<std::size_t>(n)]) continue;
        seen_[static_cast<std::size_t>(n)] = 1;
        parent_[static_cast<std::size_t>(n)] = cell;
        if (n == target) return true;
        queue_[queued_++] = n;
      }
  }
  return false;
}

bool PathPlanner::findWay(const PlanGrid& grid, int start, int target) {
  seed(grid, start);
  const bool found =
      (target != start && seen_[static_cast<std::size_t>(target)]) || search(grid, target);
  if (!found) return false;
  path_.clear();
  for (int c = target; c != start; c = parent_[static_cast<std::size_t>(c)]) path_.push_back(c);
  std::reverse(path_.begin(), path_.end());
  return true;
}

bool PathPlanner::planTo(const PlanGrid& grid, Vec2 from, Vec2 goal, Vec2& aim) {
  const int start = grid.cellOf(from), target = grid.cellOf(goal);
  if (grid.blocked(target)) return false;
  if (grid.clearLine(from, goal)) {
    aim = goal;
    return true;
  }
  if (wayGrid_ != &grid || wayVersion_ != grid.version() || wayStart_ != start ||
      wayTarget_ != target) {
    wayFound_ = findWay(grid, start, target);
    wayGrid_ = &grid;
    wayVersion_ = grid.version();
    wayStart_ = start;
    wayTarget_ = target;
  }
  if (!wayFound_) return false;
  aim = grid.centre(path_.front());
  for (std::size_t i = std::min(path_.size(), kLookAhead); i-- > 0;) {
    Vec2 p = i + 1 == path_.size() ? goal : grid.centre(path_[i]);
    if (grid.clearLine(from, p)) {
      aim = p;
      break;
    }
  }
  return true;
}

}  // namespace corral
