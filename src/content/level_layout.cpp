#include "content/level_layout.h"

#include <algorithm>
#include <array>
#include <cmath>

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

struct Area {
  float x0, x1, z0, z1;
};

/// The part of a corridor where bodies may lie.
Area bodyArea(Corridor c) {
  return {kXMin + 0.1f, kXMax - 0.1f, c.zStart + kClearStart + 0.15f, c.zEnd - kClearEnd - 0.1f};
}

struct Candidate {
  Vec3 p;
  float score;
};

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

/// Grid points of the area that a hostile body leaves free: far enough from it, and not where
/// a glide to `glide` starting from a body there would pass it.
std::vector<Vec3> freePoints(const Area& a, float s, const std::vector<Vec3>& hostiles, Vec3 glide) {
  std::vector<Vec3> pts = gridPoints(a, s);
  std::erase_if(pts, [&](Vec3 p) {
    for (Vec3 h : hostiles)
      if (distXZ(p, h) < kHostileClearance || !glideClears(p, glide, h, kGlideClearance)) return true;
    return false;
  });
  return pts;
}

/// Heap centres in the order heaps are opened, spread over the area.
std::vector<Vec3> heapCentres(const Area& a) {
  constexpr std::array<std::array<float, 2>, 8> kSlots{{
      {0.28f, 0.14f}, {0.72f, 0.62f}, {0.72f, 0.38f}, {0.28f, 0.86f},
      {0.72f, 0.14f}, {0.28f, 0.62f}, {0.28f, 0.38f}, {0.72f, 0.86f},
  }};
  std::vector<Vec3> out;
  for (auto s : kSlots) out.push_back({a.x0 + (a.x1 - a.x0) * s[0], 0, a.z0 + (a.z1 - a.z0) * s[1]});
  return out;
}

StageLayout layoutStage(int level, int stage, std::span<const std::int32_t> thresholds) {
  StageLayout st;
  st.stage = stage;
  st.quota = stageQuota(thresholds, stage);
  st.surplus = stageSurplus(thresholds, stage);
  st.corridor = corridor(stage);
  const int stages = static_cast<int>(thresholds.size());
  st.groundStart = stage == 1 ? st.corridor.zStart - 3.0f : st.corridor.zStart - 0.5f;
  st.groundEnd = stage == stages ? st.corridor.zEnd + 3.0f : st.corridor.zEnd + 16.5f;

  const int n = st.quota + st.surplus;
  const Area area = bodyArea(st.corridor);
  const Vec3 glide{kXMid, kCollectorY, st.corridor.zEnd + kGlideOffset};
  // Denser where the stage asks for more: up to 976 bodies on one layer of the corridor.
  float s = n > 640 ? 0.22f : (n > 250 ? 0.26f : 0.3f);
  st.bodySize = s * 0.72f;

  // Hostile bodies from level 2 on, in two of every three stages that leave room for them.
  // They stand near the corridor's start, to one side, so the player must steer around them
  // and no glide to the door ever crosses them.
  std::vector<Vec3> hostiles;
  if (level >= 2 && (stage + level) % 3 != 1 && n <= 450) {
    float side = stage % 2 == 1 ? 1.0f : -1.0f;
    hostiles.push_back({kXMid + side * 1.65f, kHostileSize * 0.5f, st.corridor.zStart + 4.3f});
    if (n <= 200) hostiles.push_back({kXMid - side * 1.65f, kHostileSize * 0.5f, st.corridor.zStart + 6.8f});
  }
  std::vector<Vec3> pts = freePoints(area, s, hostiles, glide);
  while (static_cast<int>(pts.size()) < n && !hostiles.empty()) {
    hostiles.pop_back();
    pts = freePoints(area, s, hostiles, glide);
  }
  while (static_cast<int>(pts.size()) < n && s > 0.2f) {  // never for the table's levels
    s -= 0.01f;
    st.bodySize = s * 0.72f;
    pts = freePoints(area, s, hostiles, glide);
  }
  st.hostiles = hostiles;

  // Heaps: round clusters that grow from their centres and merge into a carpet when the
  // stage asks for most of the area.
  std::vector<Vec3> centres = heapCentres(area);
  int heaps = std::clamp((n + 40) / 80, 1, static_cast<int>(centres.size()));
  centres.resize(static_cast<std::size_t>(heaps));
  std::vector<Candidate> cand;
  cand.reserve(pts.size());
  for (Vec3 p : pts) {
    float best = 1e9f;
    for (Vec3 c : centres) best = std::min(best, distXZ(p, c));
    cand.push_back({p, best});
  }
  std::stable_sort(cand.begin(), cand.end(),
                   [](const Candidate& a, const Candidate& b) { return a.score < b.score; });
  const int take = std::min(n, static_cast<int>(cand.size()));
  st.bodies.reserve(static_cast<std::size_t>(take));
  for (int i = 0; i < take; ++i) {
    Vec3 p = cand[static_cast<std::size_t>(i)].p;
    p.y = st.bodySize * 0.5f;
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
  if (stage < static_cast<int>(thresholds.size())) s = std::min(s, stageQuota(thresholds, stage + 1) - 1);
  return std::max(0, s);
}

bool glideClears(Vec3 b, Vec3 glide, Vec3 h, float clearance) {
  return segmentDistXZ(b, glide, h) >= clearance;
}

LevelLayout layoutLevel(int level, std::span<const std::int32_t> thresholds) {
  LevelLayout l;
  l.level = level;
  const int stages = static_cast<int>(thresholds.size());
  for (int j = 1; j <= stages; ++j) l.stages.push_back(layoutStage(level, j, thresholds));
  Corridor c1 = corridor(1);
  l.collectorStart = {kXMid, kCollectorY, c1.zStart + kStartOffset};
  l.cameraStart = l.collectorStart + kCameraOffset;
  for (int k = 1; k < stages; ++k) {
    Corridor here = corridor(k), next = corridor(k + 1);
    AdvanceLayout a;
    a.door = {kXMid, kDoorHeight * 0.5f, here.zEnd + kDoorOffset};
    a.doorOpen = a.door + Vec3{0, -kDoorSink, 0};
    a.glide = {kXMid, kCollectorY, here.zEnd + kGlideOffset};
    a.ground = {kXMid, kCollectorY, next.zStart + kStartOffset};
    a.camera = a.ground + kCameraOffset;
    l.advances.push_back(a);
  }
  return l;
}

}  // namespace corral::content
