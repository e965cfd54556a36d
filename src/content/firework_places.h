#pragma once
// Where a level's four firework emitters stand, drawn from the level's seed when its scene is
// built (never from the game's random numbers, so the shake and the trace stay as they are).
// They stand over the last stage and spread along the camera's view of it, one in each
// quarter of the depth from near to far, on alternating sides, so their shells burst over the
// whole sky above the collector whatever the seed.

#include <array>
#include <cstdint>

#include "platform/math.h"

namespace corral::content {

inline constexpr int kFireworks = 4;

/// The room the emitters share: their distance from the corridor's middle, the depths from
/// the last corridor's start, and their height.
struct FireworkRoom {
  float xInner, xOuter;
  float zNear, zFar;
  float height;
};
inline constexpr FireworkRoom kFireworkRoom{0.5f, 1.6f, -1.5f, 7.0f, 0.5f};

/// The emitters' places for a level whose last corridor starts at `zStart`, near to far.
std::array<Vec3, kFireworks> fireworkPlaces(std::uint32_t seed, float zStart);

}  // namespace corral::content
