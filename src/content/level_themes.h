#pragma once
// The settings a level is played in: ground, walls, doors, sky, sunlight and fog, and the
// colour its hostile bodies take on that ground. The bodies' colours are the level's own
// (its palette in the level designs); the palette rule (palette_rule.h) holds for both.

#include <cstdint>
#include <string_view>

#include "platform/environment.h"
#include "platform/ui.h"

namespace corral::content {

enum class ThemeId : std::uint8_t {
  Day,
  Dusk,
  Desert,
  Night,
  Snow,
  Forest,
  Meadow,
  Ember,
  Lagoon,
  Autumn,
  Candy,
  Storm,
  Mint,
  Abyss,
  Dawn,
  Count,
};

struct Theme {
  std::string_view name;
  Color ground, wall, door;
  Color hostile;   // dark on light grounds, light on dark ones
  SceneLook look;  // what the renderer needs of it
};

inline constexpr int kThemeCount = static_cast<int>(ThemeId::Count);

const Theme& theme(ThemeId id);

inline constexpr Color kCollectorColor{0.20f, 0.35f, 0.95f, 1};
inline constexpr Color kHostileSpikeColor{0.92f, 0.22f, 0.18f, 1};

}  // namespace corral::content
