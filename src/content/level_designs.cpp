/*
 * Holds the hand-written design of each level and answers lookups by level number. A table row
 * gives a theme, up to three paints, a number, five stages of pattern, variant and formation, and
 * three body shapes. Row order is level order: the first row is level 1, so moving a row changes
 * which level plays it. The table is constant and has no state beside it, so the lookups can be
 * called in any order. The hostile count is not in the table but follows from the level number
 * alone.
 */
#include "content/level_designs.h"

#include <algorithm>

#include "level/level_table.h"

namespace corral::content {
namespace {

using P = Pattern;
using F = Formation;
using S = BodyShape;
using T = ThemeId;
using C = Paint;

// Letters by variant: 0 A, 1 H, 2 M, 3 T, 4 U, 5 V, 6 W, 7 X, 8 Y.
// clang-format off
const std::array<LevelDesign, kLevelCount> kDesigns{{
  {T::Day, {C::Leaf, C::Plum, C::None}, 0x1001,
   {{{P::Heart, 0, F::Gate}, {P::Rows, 1, F::Slalom}, {P::Star, 0, F::Lane},
    {P::Cloud, 0, F::Slalom}, {P::Rings, 1, F::Lane}}}, {S::Cube, S::Sphere, S::Cylinder}},
  {T::Dusk, {C::Gold, C::Aqua, C::Pink}, 0x2002,
   {{{P::Rows, 1, F::Slalom}, {P::Spiral, 0, F::Lane}, {P::Letter, 0, F::Gate},
    {P::Zigzag, 1, F::Slalom}, {P::Grid, 0, F::Gate}}}, {S::Cylinder, S::Cube, S::Prism}},
  {T::Desert, {C::Teal, C::Plum, C::Chocolate}, 0x3003,
   {{{P::Letter, 4, F::Lane}, {P::Cloud, 1, F::Slalom}, {P::Heart, 0, F::Gate},
    {P::Rows, 2, F::Slalom}, {P::Arrow, 0, F::Gate}}}, {S::Sphere, S::Prism, S::Cube}},
  {T::Night, {C::Tangerine, C::Lime, C::Lilac}, 0x4004,
   {{{P::Letter, 0, F::Gate}, {P::Zigzag, 0, F::Slalom}, {P::Rings, 2, F::Lane},
    {P::Grid, 1, F::Gate}, {P::Cloud, 2, F::Slalom}}}, {S::Prism, S::Cylinder, S::Sphere}},
  {T::Snow, {C::Magenta, C::Leaf, C::Rust}, 0x5005,
   {{{P::Zigzag, 1, F::Slalom}, {P::Rows, 3, F::Slalom}, {P::Spiral, 1, F::Lane},
    {P::Letter, 7, F::Gate}, {P::Cloud, 0, F::Slalom}}}, {S::Cube, S::Prism, S::Sphere}},
  {T::Forest, {C::Lilac, C::Gold, C::Peach}, 0x6006,
   {{{P::Rings, 1, F::Lane}, {P::Arrow, 1, F::Gate}, {P::Zigzag, 2, F::Slalom},
    {P::Heart, 0, F::Gate}, {P::Rows, 0, F::Slalom}}}, {S::Sphere, S::Cube, S::Cylinder}},
  {T::Meadow, {C::Plum, C::Magenta, C::Indigo}, 0x7007,
   {{{P::Zigzag, 0, F::Slalom}, {P::Letter, 3, F::Gate}, {P::Cloud, 1, F::Slalom},
    {P::Spiral, 0, F::Lane}, {P::Star, 0, F::Gate}}}, {S::Cylinder, S::Sphere, S::Prism}},
  {T::Ember, {C::Lime, C::Tangerine, C::None}, 0x8008,
   {{{P::Arrow, 0, F::Gate}, {P::Rings, 0, F::Lane}, {P::Rows, 2, F::Slalom},
    {P::Letter, 4, F::Gate}, {P::Cloud, 2, F::Slalom}}}, {S::Prism, S::Cube, S::Cylinder}},
  {T::Lagoon, {C::Rust, C::Indigo, C::Plum}, 0x9009,
   {{{P::Cloud, 0, F::Slalom}, {P::Heart, 0, F::Gate}, {P::Zigzag, 1, F::Slalom},
    {P::Rings, 2, F::Lane}, {P::Letter, 8, F::Gate}}}, {S::Sphere, S::Cylinder, S::Cube}},
  {T::Autumn, {C::Aqua, C::Gold, C::Lilac}, 0xa00a,
   {{{P::Letter, 1, F::Lane}, {P::Spiral, 1, F::Lane}, {P::Rows, 0, F::Slalom},
    {P::Star, 0, F::Gate}, {P::Zigzag, 0, F::Slalom}}}, {S::Cube, S::Cylinder, S::Sphere}},
  {T::Candy, {C::Leaf, C::Indigo, C::Teal}, 0xb00b,
   {{{P::Letter, 6, F::Slalom}, {P::Cloud, 1, F::Slalom}, {P::Arrow, 1, F::Gate},
    {P::Rings, 1, F::Lane}, {P::Rows, 3, F::Slalom}}}, {S::Prism, S::Sphere, S::Cube}},
  {T::Storm, {C::Gold, C::Lime, C::Pink}, 0xc00c,
   {{{P::Cloud, 0, F::Lane}, {P::Letter, 2, F::Gate}, {P::Zigzag, 2, F::Slalom},
    {P::Heart, 0, F::Gate}, {P::Spiral, 0, F::Lane}}}, {S::Cylinder, S::Prism, S::Sphere}},
  {T::Mint, {C::Indigo, C::Rust, C::Magenta}, 0xd00d,
   {{{P::Letter, 7, F::Gate}, {P::Rows, 1, F::Slalom}, {P::Cloud, 2, F::Slalom},
    {P::Star, 0, F::Gate}, {P::Rings, 2, F::Lane}}}, {S::Sphere, S::Cube, S::Prism}},
  {T::Abyss, {C::Pink, C::Lime, C::Gold}, 0xe00e,
   {{{P::Spiral, 1, F::Lane}, {P::Arrow, 0, F::Gate}, {P::Grid, 1, F::Gate},
    {P::Zigzag, 0, F::Slalom}, {P::Letter, 6, F::Gate}}}, {S::Cube, S::Sphere, S::Cylinder}},
  {T::Dawn, {C::Olive, C::Plum, C::None}, 0xf00f,
   {{{P::Letter, 5, F::Gate}, {P::Cloud, 0, F::Slalom}, {P::Rings, 1, F::Lane},
    {P::Rows, 2, F::Slalom}, {P::Heart, 0, F::Gate}}}, {S::Prism, S::Cylinder, S::Cube}},
  {T::Forest, {C::Tangerine, C::Aqua, C::Pink}, 0x1010,
   {{{P::Rows, 3, F::Slalom}, {P::Star, 0, F::Gate}, {P::Spiral, 0, F::Lane},
    {P::Cloud, 1, F::Slalom}, {P::Letter, 4, F::Gate}}}, {S::Cylinder, S::Cube, S::Sphere}},
  {T::Desert, {C::Magenta, C::Teal, C::Indigo}, 0x1111,
   {{{P::Cloud, 2, F::Slalom}, {P::Heart, 0, F::Gate}, {P::Rows, 0, F::Slalom},
    {P::Arrow, 1, F::Gate}, {P::Rings, 0, F::Lane}}}, {S::Sphere, S::Cylinder, S::Cube}},
  {T::Night, {C::Lilac, C::Lime, C::Peach}, 0x1212,
   {{{P::Letter, 3, F::Gate}, {P::Rings, 2, F::Lane}, {P::Cloud, 2, F::Slalom},
    {P::Spiral, 1, F::Lane}, {P::Star, 0, F::Gate}}}, {S::Cube, S::Cylinder, S::Prism}},
  {T::Meadow, {C::Chocolate, C::Plum, C::Teal}, 0x1313,
   {{{P::Star, 0, F::Gate}, {P::Zigzag, 1, F::Slalom}, {P::Letter, 2, F::Gate},
    {P::Rows, 1, F::Slalom}, {P::Cloud, 0, F::Slalom}}}, {S::Prism, S::Sphere, S::Cylinder}},
  {T::Dusk, {C::Peach, C::Gold, C::Lilac}, 0x1414,
   {{{P::Letter, 8, F::Gate}, {P::Spiral, 0, F::Lane}, {P::Heart, 0, F::Gate},
    {P::Grid, 0, F::Gate}, {P::Zigzag, 2, F::Slalom}}}, {S::Cylinder, S::Prism, S::Sphere}},
}};
// clang-format on

}  // namespace

// The span views the static table, so it stays valid for the whole run, and its index is the level
// number less one. The array is sized by kLevelCount: a row too many does not compile, but a
// missing one does, leaving a default-filled design at the end.
std::span<const LevelDesign> levelDesigns() { return kDesigns; }

// Takes level numbers from 1, not indexes. A number out of range gets the nearest level's design:
// 0 or -3 gives level 1, and one past the end gives the last. The clamp has to come before the
// cast, since a negative int would turn into a huge index.
const LevelDesign& levelDesign(int level) {
  return kDesigns[static_cast<std::size_t>(std::clamp(level, 1, kLevelCount) - 1)];
}

// Level 1 has none. From level 2 the integer division adds one hostile every six levels: levels 2
// to 4 have 1, level 5 has 1 + 6 / 6 = 2, level 11 has 3 and level 17 has 4. The cap first matters
// at level 23, where the sum would be 5. The level is not clamped as in levelDesign, but zero and
// negative numbers still give 0.
int hostileCount(int level) { return level < 2 ? 0 : std::min(4, 1 + (level + 1) / 6); }

}  // namespace corral::content
