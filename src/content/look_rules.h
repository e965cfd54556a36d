#pragma once
// What the level designs' look column may not do, so that every level is a picture of its own
// and every picture keeps the palette rule:
// - a theme comes back no sooner than five levels later, and the rows use at least
//   kMinThemes themes;
// - a main body colour (a palette's first) comes back no sooner than five levels later;
// - no two levels share their theme, their first stage's pattern and its shape all at once;
// - a palette holds two or three different paints, none red or the collector's blue, each at
//   least kMinContrast against its theme's ground, and so is every theme's hostile colour;
// - no ground, wall or door is red or the collector's blue.

#include <span>
#include <string>
#include <vector>

#include "content/level_designs.h"

namespace corral::content {

inline constexpr int kThemeGap = 5;  // levels between two uses of a theme or a main colour
inline constexpr int kMinThemes = 12;

/// One line per fault, naming the level (row 0 is level 1); empty when the rows keep the rules.
std::vector<std::string> lookFaults(std::span<const LevelDesign> rows);

}  // namespace corral::content
