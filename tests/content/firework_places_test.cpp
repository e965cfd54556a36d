/*
 * Checks that the places fireworkPlaces gives depend on the seed and stay inside the room set by
 * kFireworkRoom. One test compares whole sets of places between seeds; the other walks 500 seeds
 * and holds each place to its band of depth, its side and its height.
 */
#include "content/firework_places.h"

#include <gtest/gtest.h>

#include <cmath>

#include "content/level_layout.h"

namespace corral::content {
namespace {

// Gives the largest distance between places of the same index: 0 means the sets are identical,
// while more than 0.3 needs just one place to have moved that far.
float farthest(const std::array<Vec3, kFireworks>& a, const std::array<Vec3, kFireworks>& b) {
  float most = 0;
  for (int i = 0; i < kFireworks; ++i) {
    const Vec3 d = a[static_cast<std::size_t>(i)] - b[static_cast<std::size_t>(i)];
    most = std::max(most, std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z));
  }
  return most;
}

TEST(FireworkPlaces, OneSeedRepeatsTwoSeedsDiffer) {
  const std::uint32_t seeds[] = {0x1001, 0x2002, 0x3003, 7, 8, 0xffffffffU};
  for (std::uint32_t a : seeds) {
    EXPECT_EQ(farthest(fireworkPlaces(a, 40.0f), fireworkPlaces(a, 40.0f)), 0.0f) << a;
    for (std::uint32_t b : seeds) {
      if (a != b) {
        EXPECT_GT(farthest(fireworkPlaces(a, 40.0f), fireworkPlaces(b, 40.0f)), 0.3f);
      }
    }
  }
}

TEST(FireworkPlaces, EverySeedFillsTheSkyNearToFarOnBothSides) {
  constexpr FireworkRoom r = kFireworkRoom;
  // The depth is cut into kFireworks equal bands, and place i has to lie in band i, which also
  // keeps the places ordered from near to far.
  const float quarter = (r.zFar - r.zNear) / kFireworks;
  for (std::uint32_t seed = 0; seed < 500; ++seed) {
    const float zStart = 23.16f;
    const auto at = fireworkPlaces(seed, zStart);
    int left = 0;
    for (int i = 0; i < kFireworks; ++i) {
      const Vec3 p = at[static_cast<std::size_t>(i)];
      const float dz = p.z - zStart, dx = std::fabs(p.x - kXMid);
      ASSERT_GE(dz, r.zNear + quarter * static_cast<float>(i)) << seed << " " << i;
      ASSERT_LE(dz, r.zNear + quarter * static_cast<float>(i + 1)) << seed << " " << i;
      ASSERT_GE(dx, r.xInner) << seed;
      ASSERT_LE(dx, r.xOuter) << seed;
      ASSERT_EQ(p.y, r.height);
      left += p.x < kXMid ? 1 : 0;
      // Neighbours from near to far stand on opposite sides.
      if (i > 0) {
        ASSERT_NE(p.x < kXMid, at[static_cast<std::size_t>(i - 1)].x < kXMid) << seed;
      }
    }
    ASSERT_EQ(left, 2) << seed;
  }
}

}  // namespace
}  // namespace corral::content
