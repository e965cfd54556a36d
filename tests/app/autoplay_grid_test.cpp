// The built-in player's planning grid: its quick ways of blocking cells and checking lines give
// exactly what testing every cell and every sample would, at the grid's edges too.
#include "app/autoplay_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace corral {
namespace {

// Whether a cell's centre lies within the box, tested on its own.
bool inside(const PlanGrid& g, int i, Vec2 p, float half) {
  const Vec2 q = g.centre(i);
  return std::fabs(q.x - p.x) < half && std::fabs(q.y - p.y) < half;
}

TEST(PlanGrid, BlocksTheCellsWhoseCentreLiesInTheBox) {
  std::mt19937 rng(29);
  std::uniform_real_distribution<float> x(-4.0f, 4.0f), z(-8.0f, 8.0f), half(0.01f, 1.6f);
  for (float cell : {0.1f, 0.2f}) {
    std::vector<std::pair<Vec2, float>> boxes = {
        // On the edges and beyond them, on cell centres and between them, off the grid.
        {{-2.87f, -6.16f}, 0.35f},
        {{3.2f, 6.66f}, 0.8f},
        {{0.0f, 0.0f}, cell},
        {{-2.87f + 3 * cell, -6.16f + 5 * cell}, 2 * cell},
        {{-2.87f + 3.5f * cell, -6.16f + 5.5f * cell}, 0.5f * cell},
        {{10.0f, 0.0f}, 0.5f},
    };
    for (int k = 0; k < 100; ++k) boxes.push_back({{x(rng), z(rng)}, half(rng)});
    PlanGrid g;
    for (auto [p, h] : boxes) {
      g.reset(-2.87f, -6.16f, cell, static_cast<int>(std::ceil(5.57f / cell)) + 1,
              static_cast<int>(std::ceil(12.32f / cell)) + 1);
      g.block(p, h);
      for (int i = 0; i < g.cellCount(); ++i)
        ASSERT_EQ(g.blocked(i), inside(g, i, p, h))
            << "cell " << i << ", box at " << p.x << "," << p.y << " half " << h;
    }
  }
}

// What a line check means: no sample at every half cell along it lands on a blocked cell.
bool clearBySamples(const PlanGrid& g, Vec2 a, Vec2 b, float cell) {
  const float len = std::hypot(b.x - a.x, b.y - a.y);
  const int steps = static_cast<int>(len / (cell * 0.5f)) + 1;
  for (int i = 1; i <= steps; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(steps);
    if (g.blockedAt({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t})) return false;
  }
  return true;
}

TEST(PlanGrid, ALineIsClearExactlyWhenNoSampleOfItIsBlocked) {
  std::mt19937 rng(17);
  std::uniform_real_distribution<float> x(-3.5f, 3.5f), z(-7.0f, 7.0f);
  PlanGrid g;
  g.reset(-2.87f, -6.16f, 0.2f, 29, 63);
  // A few hostile-sized boxes, as the sweep's grid has: most lines miss them, some graze them.
  for (Vec2 p : {Vec2{-1.0f, -3.0f}, Vec2{1.5f, 0.5f}, Vec2{0.0f, 4.0f}, Vec2{2.6f, -6.0f}})
    g.block(p, 1.25f);
  int clear = 0, blocked = 0;
  for (int k = 0; k < 3000; ++k) {
    const Vec2 a{x(rng), z(rng)}, b{x(rng), z(rng)};
    const bool want = clearBySamples(g, a, b, 0.2f);
    ASSERT_EQ(g.clearLine(a, b), want) << a.x << "," << a.y << " -> " << b.x << "," << b.y;
    (want ? clear : blocked)++;
  }
  EXPECT_GT(clear, 100);  // both kinds were tried
  EXPECT_GT(blocked, 100);
}

// A 4 by 4 room of 0.1 cells split by a wall along z = 2 with a gap at its far right end.
PlanGrid walledRoom(bool gap) {
  PlanGrid g;
  g.reset(0, 0, 0.1f, 41, 41);
  for (int i = 0; i <= (gap ? 66 : 80); ++i) g.block({0.05f * static_cast<float>(i), 2.0f}, 0.12f);
  return g;
}

TEST(PathPlanner, LeadsThroughTheGapOfAWallAimingAtFreeCells) {
  const PlanGrid g = walledRoom(true);
  PathPlanner planner;
  const Vec2 goal{0.5f, 3.5f};
  Vec2 at{0.5f, 0.5f};
  bool reached = false;
  // Walk towards each aim a little at a time, planning again as a player does.
  for (int step = 0; step < 2000 && !reached; ++step) {
    Vec2 aim;
    ASSERT_TRUE(planner.planTo(g, at, goal, aim)) << "at " << at.x << "," << at.y;
    ASSERT_FALSE(g.blockedAt(aim)) << "aim " << aim.x << "," << aim.y;
    const Vec2 d{aim.x - at.x, aim.y - at.y};
    const float len = std::hypot(d.x, d.y);
    const Vec2 next = len <= 0.02f ? aim : Vec2{at.x + d.x * 0.02f / len, at.y + d.y * 0.02f / len};
    if ((at.y < 2.0f) != (next.y < 2.0f)) {
      EXPECT_GT(next.x, 3.3f) << "crossed the wall";
    }
    at = next;
    reached = std::hypot(goal.x - at.x, goal.y - at.y) < 1e-4f;
  }
  EXPECT_TRUE(reached);
}

TEST(PathPlanner, NoWayPastAWholeWallNorIntoABlockedGoal) {
  PathPlanner planner;
  Vec2 aim{-1, -1};
  EXPECT_FALSE(planner.planTo(walledRoom(false), {0.5f, 0.5f}, {0.5f, 3.5f}, aim));
  EXPECT_FALSE(planner.planTo(walledRoom(true), {0.5f, 0.5f}, {1.0f, 2.0f}, aim));
  // From a blocked cell the way starts at a free neighbour.
  const PlanGrid g = walledRoom(true);
  EXPECT_TRUE(planner.planTo(g, {2.0f, 2.09f}, {0.5f, 3.5f}, aim));
  EXPECT_FALSE(g.blockedAt(aim));
}

}  // namespace
}  // namespace corral
