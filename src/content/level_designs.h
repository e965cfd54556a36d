#pragma once
// How each level looks and plays, one row per level beside the level table: its theme, its
// seed, the cycle of stage looks (pattern, variant, hostile formation) and of body shapes.
// Stage j takes look (j - 1) mod 5 and shape (j - 1) mod 3, so no two stages in a row share
// a pattern as long as a row's five looks differ from their neighbours (the first from the
// last too). A designer changes a level's look here and nowhere else.

#include <array>
#include <cstdint>

#include "content/level_patterns.h"

namespace corral::content {

enum class BodyShape : std::uint8_t { Cube, Sphere, Cylinder, Prism };

struct StageLook {
  Pattern pattern;
  std::uint8_t variant;  // proportions within the pattern: rows, rings, letter, ...
  Formation guard;       // where the stage's hostile bodies stand
};

inline constexpr int kLooksPerLevel = 5;
inline constexpr int kShapesPerLevel = 3;

struct LevelDesign {
  int theme;           // index into the theme table
  std::uint32_t seed;  // every random choice of the layout
  std::array<StageLook, kLooksPerLevel> looks;
  std::array<BodyShape, kShapesPerLevel> shapes;

  const StageLook& look(int stage) const {
    return looks[static_cast<std::size_t>((stage - 1) % kLooksPerLevel)];
  }
  BodyShape shape(int stage) const {
    return shapes[static_cast<std::size_t>((stage - 1) % kShapesPerLevel)];
  }
};

/// The row of level 1..20.
const LevelDesign& levelDesign(int level);

/// Hostile bodies a stage of this level stands up before the layout makes room: more in
/// later levels.
int hostileCount(int level);

}  // namespace corral::content
