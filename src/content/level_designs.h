#pragma once
// How each level looks and plays, one row per level beside the level table: its theme, its
// palette of body colours, its seed, the cycle of stage looks (pattern, variant, hostile
// formation) and of body shapes. Stage j takes look (j - 1) mod 5, shape (j - 1) mod 3 and
// colour (j - 1) mod the palette's size, so no two stages in a row share a pattern as long as
// a row's five looks differ from their neighbours (the first from the last too). A designer
// changes a level's look here and nowhere else; lookFaults() (look_rules.h) says what a row
// may not do.

#include <array>
#include <cstdint>
#include <span>

#include "content/body_paints.h"
#include "content/level_patterns.h"
#include "content/level_themes.h"

namespace corral::content {

enum class BodyShape : std::uint8_t { Cube, Sphere, Cylinder, Prism };

struct StageLook {
  Pattern pattern;
  std::uint8_t variant;  // proportions within the pattern: rows, rings, letter, ...
  Formation guard;       // where the stage's hostile bodies stand
};

inline constexpr int kLooksPerLevel = 5;
inline constexpr int kShapesPerLevel = 3;
inline constexpr int kMaxPaints = 3;

struct LevelDesign {
  ThemeId theme;
  std::array<Paint, kMaxPaints> palette;  // two or three; the first is the level's main colour
  std::uint32_t seed;                     // every random choice of the layout
  std::array<StageLook, kLooksPerLevel> looks;
  std::array<BodyShape, kShapesPerLevel> shapes;

  const StageLook& look(int stage) const {
    return looks[static_cast<std::size_t>((stage - 1) % kLooksPerLevel)];
  }
  BodyShape shape(int stage) const {
    return shapes[static_cast<std::size_t>((stage - 1) % kShapesPerLevel)];
  }
  int paintCount() const {
    return palette[kMaxPaints - 1] == Paint::None ? kMaxPaints - 1 : kMaxPaints;
  }
  Paint paint(int stage) const {
    return palette[static_cast<std::size_t>((stage - 1) % paintCount())];
  }
};

/// The row of level 1..20.
const LevelDesign& levelDesign(int level);
/// Every row, level 1 first.
std::span<const LevelDesign> levelDesigns();

/// Hostile bodies a stage of this level stands up before the layout makes room: more in
/// later levels.
int hostileCount(int level);

}  // namespace corral::content
