#pragma once
// The settings a level is played in: ground, walls, doors, sky, sunlight, fog and the colours
// of its collectable bodies. One palette rule holds for all of them: red belongs to hostile
// bodies alone, the collector's blue to the collector alone, and every body colour stands out
// from its ground.

#include <array>
#include <string_view>

#include "platform/environment.h"
#include "platform/ui.h"

namespace corral::content {

struct Theme {
  std::string_view name;
  Color ground, wall, door;
  std::array<Color, 4> bodies;  // stage j takes bodies[(j - 1) % 4]
  SceneLook look;               // what the renderer needs of it
};

inline constexpr int kThemeCount = 6;

/// Theme 0..kThemeCount - 1.
const Theme& theme(int index);

inline constexpr Color kCollectorColor{0.20f, 0.35f, 0.95f, 1};
inline constexpr Color kHostileColor{0.15f, 0.12f, 0.14f, 1};
inline constexpr Color kHostileSpikeColor{0.92f, 0.22f, 0.18f, 1};

}  // namespace corral::content
