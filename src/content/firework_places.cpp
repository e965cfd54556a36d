/*
 * Places the emitters by hashing the seed, so the same seed and start give the same places.
 */
#include "content/firework_places.h"

#include "content/level_layout.h"
#include "content/level_patterns.h"

namespace corral::content {

std::array<Vec3, kFireworks> fireworkPlaces(std::uint32_t seed, float zStart) {
  constexpr FireworkRoom r = kFireworkRoom;
  constexpr std::uint32_t kSalt = 0xf12e3a5bU;  // apart from the layout's draws of this seed
  const std::uint32_t s = seed ^ kSalt;
  // (7.0 + 1.5) / 4 = 2.125, so emitter 0 has the depths from -1.5 to 0.625.
  const float quarter = (r.zFar - r.zNear) / static_cast<float>(kFireworks);
  float side = hashUnit(s, 0, 0) < 0.5f ? -1.0f : 1.0f;
  std::array<Vec3, kFireworks> at{};
  for (int i = 0; i < kFireworks; ++i) {
    const auto fi = static_cast<float>(i);
    // Rows start at fi + 1 because row 0 already chose the first side.
    const float x = r.xInner + (r.xOuter - r.xInner) * hashUnit(s, fi + 1, 1);
    const float z = r.zNear + quarter * (fi + hashUnit(s, fi + 1, 2));
    at[static_cast<std::size_t>(i)] = {kXMid + side * x, r.height, zStart + z};
    side = -side;
  }
  return at;
}

}  // namespace corral::content
