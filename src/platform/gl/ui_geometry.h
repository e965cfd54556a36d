#pragma once
// Where a user-interface shape needs pixels shaded. Every UI pixel is blended and runs the
// rounded rectangle's distance field, so a shape's quad covers only what can change a pixel:
// its soft edge stops where coverage times alpha falls under half a step of 8 bits, its
// corners are cut along the reach of the rounded corners, and an area an opaque plate drawn
// later covers whole is left out (a shadow under a button shades only its visible rim).

#include <array>
#include <vector>

#include "platform/math.h"
#include "platform/ui.h"

namespace corral::gl {

struct UiPolygon {  // convex, counter-clockwise
  static constexpr int kMax = 16;
  std::array<Vec2, kMax> p{};
  int n = 0;
};

struct UiPieces {
  std::array<UiPolygon, 4> piece{};
  int n = 0;
};

/// How far beyond a rounded rectangle's edge (edge softness `soft`, colour alpha `alpha`)
/// its pixels still change, pixel centres included.
float shapeReach(float soft, float alpha);

/// The part of a rounded rectangle (edge softness 1) that a colour of full alpha draws fully
/// opaque, less half a pixel against rounding; empty unless `alpha` is 1.
Rect solidCore(Rect r, float radius, float alpha);

/// Convex pieces covering the rectangle `r` grown by `reach`, its corners cut outside the
/// corner arcs (of `radius` grown by `reach`), less `hidden`: an octagon, or a frame of the
/// bands below and above `hidden` and its two sides.
UiPieces shapePieces(Rect r, float radius, float reach, Rect hidden);

/// The convex hull of the points (reordered), if it has an area and at most UiPolygon::kMax
/// corners.
bool convexHull(std::vector<Vec2>& points, UiPolygon& hull);

/// Area of a convex polygon inside `bounds`.
float areaInside(const UiPolygon& poly, Rect bounds);

}  // namespace corral::gl
