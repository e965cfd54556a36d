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

}  // namespace
}  // namespace corral
