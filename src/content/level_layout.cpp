#include "content/level_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace corral::content {
namespace {

inline float sq(float v) { return v * v; }

float distXZ(Vec3 a, Vec3 b) { return std::sqrt(sq(a.x - b.x) + sq(a.z - b.z)); }

/// Distance in the ground plane from p to the segment a-b.
float segmentDistXZ(Vec3 a, Vec3 b, Vec3 p) {
  float dx = b.x - a.x, dz = b.z - a.z;
  float len2 = dx * dx + dz * dz;
  float t = len2 > 0 ? ((p.x - a.x) * dx + (p.z - a.z) * dz) / len2 : 0.0f;
  t = std::clamp(t, 0.0f, 1.0f);
  return std::sqrt(sq(a.x + dx * t - p.x) + sq(a.z + dz * t - p.z));
}

/// The part of a corridor where bodies may lie.
Area bodyArea(Corridor c) {
  return {kXMin + 0.1f, kXMax - 0.1f, c.zStart + kClearStart + 0.15f, c.zEnd - kClearEnd - 0.1f};
}

std::vector<Vec3> gridPoints(const Area& a, float s) {
  std::vector<Vec3> out;
  int cols = static_cast<int>((a.x1 - a.x0) / s) + 1;
  int rows = static_cast<int>((a.z1 - a.z0) / s) + 1;
  // Centre the grid in the area so both sides keep the same margin.
  float ox = a.x0 + ((a.x1 - a.x0) - static_cast<float>(cols - 1) * s) * 0.5f;
  float oz = a.z0 + ((a.z1 - a.z0) - static_cast<float>(rows - 1) * s) * 0.5f;
  out.reserve(static_cast<std::size_t>(cols * rows));
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c)
      out.push_back({ox + static_cast<float>(c) * s, 0, oz + static_cast<float>(r) * s});
  return out;
}

/// Footprint of a body on a lattice of spacing s: big bodies where the pattern is sparse,
/// never bigger than a hostile one.
float bodySizeAt(float s) { return std::min(s * 0.72f, 0.4f); }

/// Whether a body at p keeps clear of a hostile body at h: far enough from it, and not where
/// a glide to `glide` starting from p would pass it.
bool clearOf(Vec3 p, Vec3 h, Vec3 glide) {
  return distXZ(p, h) >= kHostileClearance && glideClears(p, glide, h, kGlideClearance);
}

/// Lattice spots (moved within their cells as the pattern likes) that the hostile bodies
/// leave free. Bodies stay whole inside the area.
std::vector<Vec3> freePoints(const PatternField& field, const Area& a, float s,
                             const std::vector<Vec3>& hostiles, Vec3 glide) {
  const float size = bodySizeAt(s), room = s - size;
  const float in = std::max(0.0f, size * 0.5f - 0.1f) + room * 0.5f;
  std::vector<Vec3> pts = gridPoints({a.x0 + in, a.x1 - in, a.z0 + in, a.z1 - in}, s);
  for (Vec3& p : pts) p = field.jitter(p, room);
  std::erase_if(pts, [&](Vec3 p) {
    for (Vec3 h : hostiles)
      if (!clearOf(p, h, glide)) return true;
    return false;
  });
  return pts;
}

/// The densest lattice a stage may need: up to 976 bodies on one layer of the corridor.
float densestSpacing(int n) { return n > 640 ? 0.22f : (n > 250 ? 0.26f : 0.3f); }

/// The lattices a stage tries, each made once: the search for room below tries the same
/// spacings with fewer and fewer hostile bodies (always the first ones of the formation), so
/// each lattice keeps its spots, which of the hostile bodies bar each spot, and whether each
/// spot lies on the pattern's lines once asked (a lattice has one band). The field is the costly
/// part of laying out a level.
class Lattices {
 public:
  Lattices(const PatternField& field, const Area& area, const std::vector<Vec3>& hostiles,
           Vec3 glide)
      : field_(field), area_(area), hostiles_(hostiles), glide_(glide) {}

  /// Steps down from the pattern's widest spacing, 0.02 each; -1 is `densest` itself.
  float spacing(int step, float densest) const {
    return step < 0 ? densest : field_.widestSpacing() - 0.02f * static_cast<float>(step);
  }

  /// The spots of the lattice that the first `keep` hostile bodies leave free.
  std::vector<Vec3> freePoints(int step, float densest, std::size_t keep) {
    const Lattice& l = lattice(step, densest);
    std::vector<Vec3> out;
    out.reserve(l.spots.size());
    for (std::size_t i = 0; i < l.spots.size(); ++i)
      if (free(l, i, keep)) out.push_back(l.spots[i]);
    return out;
  }

  /// Whether at least n of those free spots lie on the pattern's lines (within the band).
  /// Counting stops as soon as the answer is known, and a band without bounds holds every
  /// spot.
  bool lineHolds(int step, float densest, std::size_t keep, float band, int n) {
    Lattice& l = lattice(step, densest);
    int size = 0;
    for (std::size_t i = 0; i < l.spots.size(); ++i) size += free(l, i, keep) ? 1 : 0;
    if (band == std::numeric_limits<float>::infinity() || size < n) return size >= n;
    int on = 0, seen = 0;
    for (std::size_t i = 0; i < l.spots.size(); ++i) {
      if (!free(l, i, keep)) continue;
      if (l.onLine[i] == kUnknown) l.onLine[i] = field_.within(l.spots[i], band) ? 1 : 0;
      if (l.onLine[i] == 1 && ++on >= n) return true;
      ++seen;
      if (on + (size - seen) < n) return false;  // the rest cannot make up the count
    }
    return false;
  }

 private:
  struct Lattice {
    int step = 0;
    std::vector<Vec3> spots;
    std::vector<std::uint8_t> barredBy;  // bit k: hostile body k bars the spot
    std::vector<std::int8_t> onLine;     // within the lattice's band: 1 yes, 0 no
  };
  static constexpr std::int8_t kUnknown = -1;

  static bool free(const Lattice& l, std::size_t i, std::size_t keep) {
    return (l.barredBy[i] & ((1u << keep) - 1u)) == 0;
  }

  Lattice& lattice(int step, float densest) {
    for (Lattice& l : lattices_)
      if (l.step == step) return l;
    Lattice& l = lattices_.emplace_back();
    l.step = step;
    l.spots = content::freePoints(field_, area_, spacing(step, densest), {}, glide_);
    l.barredBy.assign(l.spots.size(), 0);
    for (std::size_t i = 0; i < l.spots.size(); ++i)
      for (std::size_t k = 0; k < hostiles_.size(); ++k)
        if (!clearOf(l.spots[i], hostiles_[k], glide_))
          l.barredBy[i] = static_cast<std::uint8_t>(l.barredBy[i] | (1u << k));
    l.onLine.assign(l.spots.size(), kUnknown);
    return l;
  }

  const PatternField& field_;
  Area area_;
  std::vector<Vec3> hostiles_;
  Vec3 glide_;
  std::vector<Lattice> lattices_;
};

/// The lattice spacing the pattern is drawn at and the free spots there, with the first
/// `keep` hostile bodies: the widest at which the pattern's lines hold every body, else the
/// densest, where the lines thicken. `onLines` tells which.
float chooseSpacing(const PatternField& field, Lattices& lattices, int n, std::size_t keep,
                    std::vector<Vec3>& pts, bool& onLines) {
  const float densest = densestSpacing(n);
  onLines = true;
  for (int step = 0;; ++step) {
    const float s = lattices.spacing(step, densest);
    if (s <= densest) break;
    if (lattices.lineHolds(step, densest, keep, field.band(s), n)) {
      pts = lattices.freePoints(step, densest, keep);
      return s;
    }
  }
  pts = lattices.freePoints(-1, densest, keep);
  onLines = lattices.lineHolds(-1, densest, keep, field.band(densest), n);
  return densest;
}

/// Hostile bodies of the formation, as many as leave the pattern room: first as many as keep
/// its lines whole, else as many as leave room for every body at all.
std::vector<Vec3> makeRoom(const PatternField& field, const Area& area, int n,
                           std::vector<Vec3> hostiles, Vec3 glide, std::vector<Vec3>& pts,
                           float& s) {
  Lattices lattices(field, area, hostiles, glide);
  bool onLines = false;
  for (std::size_t keep = hostiles.size();; --keep) {
    s = chooseSpacing(field, lattices, n, keep, pts, onLines);
    if (onLines || keep == 0) {
      if (onLines) {
        hostiles.resize(keep);
        return hostiles;
      }
      break;
    }
  }
  while (!hostiles.empty()) {  // the lines thicken in any case: keep what leaves room
    s = chooseSpacing(field, lattices, n, hostiles.size(), pts, onLines);
    if (static_cast<int>(pts.size()) >= n) return hostiles;
    hostiles.pop_back();
  }
  s = chooseSpacing(field, lattices, n, 0, pts, onLines);
  return hostiles;
}

StageLayout layoutStage(int level, int stage, std::span<const std::int32_t> thresholds,
                        const LevelDesign& design) {
  StageLayout st;
  st.stage = stage;
  st.quota = stageQuota(thresholds, stage);
  st.surplus = stageSurplus(thresholds, stage);
  st.corridor = corridor(stage);
  const StageLook& look = design.look(stage);
  st.pattern = look.pattern;
  st.shape = design.shape(stage);
  const int stages = static_cast<int>(thresholds.size());
  st.groundStart = stage == 1 ? st.corridor.zStart - 3.0f : st.corridor.zStart - 0.5f;
  st.groundEnd = stage == stages ? st.corridor.zEnd + 3.0f : st.corridor.zEnd + 16.5f;

  const int n = st.quota + st.surplus;
  const Area area = bodyArea(st.corridor);
  const Vec3 glide{kXMid, kCollectorY, st.corridor.zEnd + kGlideOffset};
  const std::uint32_t seed = design.seed * 2654435761U + static_cast<std::uint32_t>(stage) * 40503U;
  const PatternField field(look.pattern, look.variant, seed, area);

  // Hostile bodies from level 2 on, in two of every three stages that leave room for them,
  // in the stage's formation; the last ones stand down while the field lacks room.
  std::vector<Vec3> hostiles;
  if ((stage + level) % 3 != 1 && n <= 450)
    hostiles = formation(look.guard, hostileCount(level), st.corridor.zStart, kHostileSize, seed);
  std::vector<Vec3> pts;
  float s = 0;
  hostiles = makeRoom(field, area, n, std::move(hostiles), glide, pts, s);
  while (static_cast<int>(pts.size()) < n && s > 0.2f) {  // never for the table's levels
    s -= 0.01f;
    pts = freePoints(field, area, s, hostiles, glide);
  }
  st.hostiles = hostiles;
  st.bodySize = bodySizeAt(s);
  st.bodyExtents = bodyExtents(st.shape, st.bodySize);

  {
    // Each point's value once, not once per comparison.
    std::vector<std::pair<float, Vec3>> keyed;
    keyed.reserve(pts.size());
    for (Vec3 p : pts) keyed.emplace_back(field.value(p), p);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < keyed.size(); ++i) pts[i] = keyed[i].second;
  }
  const int take = std::min(n, static_cast<int>(pts.size()));
  st.bodies.reserve(static_cast<std::size_t>(take));
  for (int i = 0; i < take; ++i) {
    Vec3 p = pts[static_cast<std::size_t>(i)];
    p.y = st.bodyExtents.y * 0.5f;
    st.bodies.push_back(p);
  }
  return st;
}

}  // namespace

Corridor corridor(int stage) {
  float zStart = -6.16f, zEnd = 6.16f;
  for (int k = 1; k < stage; ++k) {
    zStart = zEnd + 17.0f;
    zEnd = zStart + 12.35f;
  }
  return {zStart, zEnd};
}

int stageQuota(std::span<const std::int32_t> thresholds, int stage) {
  auto j = static_cast<std::size_t>(stage - 1);
  return thresholds[j] - (j == 0 ? 0 : thresholds[j - 1]);
}

int stageSurplus(std::span<const std::int32_t> thresholds, int stage) {
  int q = stageQuota(thresholds, stage);
  int s = std::max(3, (q + 9) / 10);
  if (stage < static_cast<int>(thresholds.size()))
    s = std::min(s, stageQuota(thresholds, stage + 1) - 1);
  return std::max(0, s);
}

bool glideClears(Vec3 b, Vec3 glide, Vec3 h, float clearance) {
  return segmentDistXZ(b, glide, h) >= clearance;
}

Vec3 bodyExtents(BodyShape shape, float f) {
  switch (shape) {
    case BodyShape::Cylinder:
      return {f, f * 1.3f, f};
    case BodyShape::Prism:
      return {f, f * 0.85f, f};
    case BodyShape::Cube:
    case BodyShape::Sphere:
      break;
  }
  return {f, f, f};
}

LevelLayout layoutLevel(int level, std::span<const std::int32_t> thresholds) {
  return layoutLevel(level, thresholds, levelDesign(level));
}

LevelLayout layoutLevel(int level, std::span<const std::int32_t> thresholds,
                        const LevelDesign& design) {
  std::vector<StageLayout> stages;
  for (int j = 1; j <= static_cast<int>(thresholds.size()); ++j)
    stages.push_back(layoutStage(level, j, thresholds, design));
  return layoutAround(level, std::move(stages));
}

LevelLayout layoutAround(int level, std::vector<StageLayout> laidOut) {
  LevelLayout l;
  l.level = level;
  l.stages = std::move(laidOut);
  const int stages = static_cast<int>(l.stages.size());
  Corridor c1 = corridor(1);
  l.collectorStart = {kXMid, kCollectorY, c1.zStart + kStartOffset};
  l.cameraStart = l.collectorStart + kCameraOffset;
  for (int k = 1; k < stages; ++k) {
    Corridor here = corridor(k), next = corridor(k + 1);
    AdvanceLayout a;
    a.door = {kXMid, kDoorHeight * 0.5f, here.zEnd + kDoorOffset};
    a.doorOpen = a.door + Vec3{0, -kDoorSink, 0};
    a.glide = {kXMid, kCollectorY, here.zEnd + kGlideOffset};
    a.ground = {kXMid, kCollectorY, next.zStart + kGroundOffset};
    a.camera = Vec3{kXMid, kCollectorY, next.zStart + kStartOffset} + kCameraOffset;
    l.advances.push_back(a);
  }
  return l;
}

}  // namespace corral::content
