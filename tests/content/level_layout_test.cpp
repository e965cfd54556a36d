#include "content/level_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <tuple>

#include "level/level_table.h"

namespace corral::content {
namespace {

std::span<const std::int32_t> thresholdsOf(const LevelInfo& l) {
  return {l.thresholds.data(), static_cast<std::size_t>(l.thresholdCount)};
}

TEST(Corridor, MatchesTheSteeringShifts) {
  struct Case {
    int stage;
    float zStart, zEnd;
  };
  for (Case c : {Case{1, -6.16f, 6.16f}, Case{2, 23.16f, 35.51f}, Case{3, 52.51f, 64.86f},
                 Case{4, 81.86f, 94.21f}}) {
    Corridor got = corridor(c.stage);
    EXPECT_NEAR(got.zStart, c.zStart, 0.006f) << c.stage;
    EXPECT_NEAR(got.zEnd, c.zEnd, 0.006f) << c.stage;
  }
}

TEST(StageCounts, SurplusNeverChainsIntoTheNextStage) {
  // Level 13: stage 9 asks for 120, stage 10 for 6 (618 -> 624).
  auto t = thresholdsOf(levelInfo(13));
  EXPECT_EQ(stageQuota(t, 10), 6);
  EXPECT_EQ(stageSurplus(t, 9), 5);
  EXPECT_EQ(stageSurplus(t, 10), std::min(3, stageQuota(t, 11) - 1));
  // The last stage has no next one: 10 % of 888, rounded up.
  auto t17 = thresholdsOf(levelInfo(17));
  EXPECT_EQ(stageQuota(t17, 18), 888);
  EXPECT_EQ(stageSurplus(t17, 18), 89);
  for (const LevelInfo& l : kLevels) {
    auto th = thresholdsOf(l);
    for (int j = 1; j < l.thresholdCount; ++j)
      EXPECT_LT(stageSurplus(th, j), stageQuota(th, j + 1))
          << "level " << l.number << " stage " << j;
  }
}

TEST(LevelLayout, EveryStageFitsItsCorridorWithItsClearZones) {
  for (const LevelInfo& l : kLevels) {
    LevelLayout lay = layoutLevel(l.number, thresholdsOf(l));
    ASSERT_EQ(static_cast<int>(lay.stages.size()), l.thresholdCount);
    ASSERT_EQ(static_cast<int>(lay.advances.size()), l.stageCount());
    for (const StageLayout& st : lay.stages) {
      SCOPED_TRACE("level " + std::to_string(l.number) + " stage " + std::to_string(st.stage));
      EXPECT_EQ(static_cast<int>(st.bodies.size()), st.quota + st.surplus);
      EXPECT_EQ(st.pattern, levelDesign(l.number).look(st.stage).pattern);
      if (st.stage > 1) {
        EXPECT_NE(st.pattern, lay.stages[static_cast<std::size_t>(st.stage - 2)].pattern);
      }
      float half = st.bodySize * 0.5f;
      for (Vec3 b : st.bodies) {
        EXPECT_GE(b.x - half, kXMin);
        EXPECT_LE(b.x + half, kXMax);
        EXPECT_GE(b.z - half, st.corridor.zStart + kClearStart);
        EXPECT_LE(b.z + half, st.corridor.zEnd - kClearEnd);
      }
      // Bodies never overlap: they lie on one layer on the ground.
      for (std::size_t i = 1; i < std::min<std::size_t>(st.bodies.size(), 200); ++i)
        for (std::size_t k = 0; k < i; ++k)
          ASSERT_GE(std::max(std::fabs(st.bodies[i].x - st.bodies[k].x),
                             std::fabs(st.bodies[i].z - st.bodies[k].z)),
                    st.bodySize);
      Vec3 glide{kXMid, kCollectorY, st.corridor.zEnd + kGlideOffset};
      for (Vec3 h : st.hostiles) {
        EXPECT_GE(h.z - kHostileSize, st.corridor.zStart + kClearStart);
        for (Vec3 b : st.bodies) {
          ASSERT_GE(std::hypot(b.x - h.x, b.z - h.z), kHostileClearance);
          ASSERT_TRUE(glideClears(b, glide, h, kGlideClearance));
        }
      }
    }
  }
}

TEST(LevelLayout, HostileBodiesFromLevelTwoOn) {
  auto hostileStages = [](int level) {
    int n = 0;
    for (const StageLayout& st : layoutLevel(level, thresholdsOf(levelInfo(level))).stages)
      n += st.hostiles.empty() ? 0 : 1;
    return n;
  };
  EXPECT_EQ(hostileStages(1), 0);
  for (int level = 2; level <= kLevelCount; ++level) EXPECT_GT(hostileStages(level), 0) << level;
}

// The collector's centre keeps this far from a hostile body's centre (half trigger, half
// hostile body, a margin), as the built-in player keeps it.
constexpr float kKeepOut = 0.7f + 0.25f + 0.3f;

/// Cells of a corridor the collector's centre can reach from its start without coming near a
/// hostile body.
struct Reach {
  static constexpr float kCell = 0.1f;
  Corridor c;
  int nx, nz;
  std::vector<char> seen;
  Reach(Corridor cor, const std::vector<Vec3>& hostiles)
      : c(cor),
        nx(static_cast<int>((kXMax - kXMin) / kCell) + 1),
        nz(static_cast<int>((cor.zEnd - cor.zStart) / kCell) + 1),
        seen(static_cast<std::size_t>(nx * nz), 0) {
    auto blocked = [&](int x, int z) {
      float px = kXMin + static_cast<float>(x) * kCell,
            pz = c.zStart + static_cast<float>(z) * kCell;
      for (Vec3 h : hostiles)
        if (std::fabs(h.x - px) < kKeepOut && std::fabs(h.z - pz) < kKeepOut) return true;
      return false;
    };
    std::deque<int> q;
    auto visit = [&](int x, int z) {
      if (x < 0 || z < 0 || x >= nx || z >= nz || seen[static_cast<std::size_t>(z * nx + x)] ||
          blocked(x, z))
        return;
      seen[static_cast<std::size_t>(z * nx + x)] = 1;
      q.push_back(z * nx + x);
    };
    visit(cellX(kXMid), cellZ(cor.zStart + kStartOffset));
    while (!q.empty()) {
      int i = q.front();
      q.pop_front();
      for (int dz = -1; dz <= 1; ++dz)
        for (int dx = -1; dx <= 1; ++dx) visit(i % nx + dx, i / nx + dz);
    }
  }
  int cellX(float x) const {
    return std::clamp(static_cast<int>(std::lround((x - kXMin) / kCell)), 0, nx - 1);
  }
  int cellZ(float z) const {
    return std::clamp(static_cast<int>(std::lround((z - c.zStart) / kCell)), 0, nz - 1);
  }
  /// Whether the collector gets within swallowing reach of p (its trigger touches a body there).
  bool touches(Vec3 p, float half) const {
    const float r = 0.7f + half - 0.05f;
    for (int z = cellZ(p.z - r); z <= cellZ(p.z + r); ++z)
      for (int x = cellX(p.x - r); x <= cellX(p.x + r); ++x)
        if (seen[static_cast<std::size_t>(z * nx + x)]) return true;
    return false;
  }
};

TEST(LevelLayout, NoHostileBodyBarsTheWayToABodyOrTheDoor) {
  for (const LevelInfo& l : kLevels) {
    LevelLayout lay = layoutLevel(l.number, thresholdsOf(l));
    for (const StageLayout& st : lay.stages) {
      if (st.hostiles.empty()) continue;
      SCOPED_TRACE("level " + std::to_string(l.number) + " stage " + std::to_string(st.stage));
      Reach reach(st.corridor, st.hostiles);
      for (Vec3 b : st.bodies)
        ASSERT_TRUE(reach.touches(b, st.bodySize * 0.5f)) << b.x << " " << b.z;
      EXPECT_TRUE(reach.touches({kXMid, 0, st.corridor.zEnd}, 0.05f))
          << "the glide to the door is cut off";
    }
  }
}

TEST(LevelLayout, SameRowAndSeedSameFieldOtherSeedOtherField) {
  struct Case {
    int level;
    std::uint32_t otherSeed;
  };
  for (Case c : {Case{1, 77}, Case{8, 5}, Case{9, 1234}, Case{13, 99}}) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    auto t = thresholdsOf(levelInfo(c.level));
    LevelDesign row = levelDesign(c.level);
    LevelLayout a = layoutLevel(c.level, t, row), b = layoutLevel(c.level, t, row);
    row.seed = c.otherSeed;
    LevelLayout other = layoutLevel(c.level, t, row);
    int differing = 0;
    for (std::size_t j = 0; j < a.stages.size(); ++j) {
      ASSERT_EQ(a.stages[j].bodies, b.stages[j].bodies);
      ASSERT_EQ(a.stages[j].hostiles, b.stages[j].hostiles);
      ASSERT_EQ(other.stages[j].bodies.size(), a.stages[j].bodies.size());  // counts stay exact
      differing += other.stages[j].bodies != a.stages[j].bodies ? 1 : 0;
    }
    EXPECT_GT(differing, 0);
  }
}

// A native level starts from the layout the build made: every level's must be, bit for bit,
// the one laid out at the start (what the page still does).
TEST(LevelLayout, TheTablesLayoutsMadeWithTheBuildAreTheOnesLaidOutNow) {
  auto same = [](const std::vector<Vec3>& a, const std::vector<Vec3>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Vec3)) == 0);
  };
  auto bits = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  for (const LevelInfo& info : kLevels) {
    SCOPED_TRACE(info.number);
    const LevelLayout built = tableLayout(info.number);
    const LevelLayout now = layoutLevel(info.number, thresholdsOf(info));
    EXPECT_EQ(built.level, info.number);
    ASSERT_EQ(built.stages.size(), now.stages.size());
    for (std::size_t j = 0; j < now.stages.size(); ++j) {
      SCOPED_TRACE(j + 1);
      const StageLayout &b = built.stages[j], &n = now.stages[j];
      EXPECT_EQ(std::tie(b.stage, b.quota, b.surplus, b.pattern, b.shape),
                std::tie(n.stage, n.quota, n.surplus, n.pattern, n.shape));
      EXPECT_TRUE(bits(b.bodySize, n.bodySize) && bits(b.bodyExtents, n.bodyExtents) &&
                  bits(b.corridor, n.corridor) && bits(b.groundStart, n.groundStart) &&
                  bits(b.groundEnd, n.groundEnd));
      EXPECT_TRUE(same(b.bodies, n.bodies));
      EXPECT_TRUE(same(b.hostiles, n.hostiles));
    }
    ASSERT_EQ(built.advances.size(), now.advances.size());
    for (std::size_t k = 0; k < now.advances.size(); ++k)
      EXPECT_TRUE(bits(built.advances[k], now.advances[k])) << k + 1;
    EXPECT_TRUE(bits(built.collectorStart, now.collectorStart));
    EXPECT_TRUE(bits(built.cameraStart, now.cameraStart));
  }
}

TEST(LevelLayout, HostileBodiesGrowInNumberWithTheLevel) {
  auto most = [](int level) {
    std::size_t n = 0;
    for (const StageLayout& st : layoutLevel(level, thresholdsOf(levelInfo(level))).stages)
      n = std::max(n, st.hostiles.size());
    return n;
  };
  EXPECT_EQ(most(1), 0u);
  EXPECT_GE(most(20), 3u);
  for (int level = 3; level <= kLevelCount; ++level) EXPECT_GE(most(level), most(2)) << level;
}

TEST(LevelLayout, MarkersFollowTheCorridors) {
  LevelLayout lay = layoutLevel(3, thresholdsOf(levelInfo(3)));
  for (std::size_t k = 0; k < lay.advances.size(); ++k) {
    const AdvanceLayout& a = lay.advances[k];
    Corridor here = corridor(static_cast<int>(k) + 1), next = corridor(static_cast<int>(k) + 2);
    EXPECT_GT(a.glide.z, here.zEnd);  // glide ends past the stage, before the door
    EXPECT_LT(a.glide.z + kCollectorTrigger.z * 0.5f, a.door.z - 0.15f);
    EXPECT_GT(a.ground.z, next.zStart);  // carried onto the start of the next corridor
    EXPECT_LT(a.ground.z + kCollectorTrigger.z * 0.5f, next.zStart + kClearStart);
    // The open door has sunk below the ground's top, out of the path and out of sight.
    EXPECT_LT(a.doorOpen.y + kDoorHeight * 0.5f, 0.0f);
    EXPECT_EQ(a.doorOpen.x, a.door.x);
    // Each stage framed as the first one is at the start.
    EXPECT_NEAR(a.camera.z - (next.zStart + kStartOffset), lay.cameraStart.z - lay.collectorStart.z,
                1e-3f);
  }
}

// Each stage as its camera shows it (the stage's camera marker, the game's pitch, a 60 degree
// portrait view): every body and hostile body and the door at the stage's far end lie on the
// screen and below the HUD, a strip along the top (to 55 of 1280 reference pixels) that
// reaches lower (128) where its buttons sit at the right.
TEST(LevelLayout, EveryStageIsInViewBelowTheHud) {
  const Quat rot = Quat::euler(kCameraPitch, 0, 0);
  const float t = std::tan(30.0f * 3.14159265f / 180.0f);
  for (int level = 1; level <= kLevelCount; ++level) {
    const LevelLayout lay = layoutLevel(level, thresholdsOf(levelInfo(level)));
    for (const StageLayout& st : lay.stages) {
      const std::size_t j = static_cast<std::size_t>(st.stage);
      const Vec3 eye = j == 1 ? lay.cameraStart : lay.advances[j - 2].camera;
      auto inView = [&](Vec3 p, const char* what) {
        Vec3 d = p - eye;
        float fwd = dot(d, rot.rotate({0, 0, 1}));
        float x = dot(d, rot.rotate({1, 0, 0})) / (fwd * t * (720.0f / 1280.0f));
        float y = dot(d, rot.rotate({0, 1, 0})) / (fwd * t);
        const float hud = x > 0.35f ? 1.0f - 2.0f * 128 / 1280 : 1.0f - 2.0f * 55 / 1280;
        EXPECT_TRUE(fwd > 0 && std::fabs(x) < 1 && y > -1 && y < hud)
            << what << " of level " << level << " stage " << j << " at (" << x << ", " << y << ")";
      };
      for (Vec3 b : st.bodies) inView(b, "a body");
      for (Vec3 h : st.hostiles) inView(h, "a hostile body");
      if (j <= lay.advances.size())
        inView(lay.advances[j - 1].door + Vec3{0, kDoorHeight * 0.5f, 0}, "the door's top");
    }
  }
}

}  // namespace
}  // namespace corral::content
