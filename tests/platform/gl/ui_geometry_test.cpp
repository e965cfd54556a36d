// Where UI shapes are shaded: every pixel a shape can change is covered by exactly one piece
// (a pixel covered twice would blend twice), none under the hidden part, and the solid core
// left out under a plate is drawn fully opaque by it.
#include "platform/gl/ui_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace corral::gl {
namespace {

// The shape shader's signed distance to a rounded rectangle.
float distance(Rect r, float radius, Vec2 p) {
  radius = std::min({radius, r.w * 0.5f, r.h * 0.5f});
  const Vec2 c = r.center();
  const float qx = std::fabs(p.x - c.x) - r.w * 0.5f + radius,
              qy = std::fabs(p.y - c.y) - r.h * 0.5f + radius;
  return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) -
         radius;
}

bool inside(const UiPolygon& poly, Vec2 p) {  // counter-clockwise, edges included
  for (int i = 0; i < poly.n; ++i) {
    const Vec2 a = poly.p[static_cast<std::size_t>(i)],
               b = poly.p[static_cast<std::size_t>((i + 1) % poly.n)];
    if ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x) < 0) return false;
  }
  return true;
}

TEST(UiGeometry, PiecesCoverWhatTheShapeCanChangeOnceAndNothingHidden) {
  struct Case {
    const char* name;
    Rect r;
    float radius, soft, alpha;
    Rect hidden;
  };
  const Rect button{100, 100, 104, 60};
  const Case cases[] = {
      {"plate", button, 30, 1, 1, {}},
      {"soft shadow", {100, 100, 522, 52}, 26, 36, 0.35f, {}},
      {"shadow under a plate", {96, 96, 112, 68}, 34, 18, 0.3f, solidCore(button, 30, 1)},
      {"hidden reaching out of the quad", button, 10, 1, 1, {90, 120, 200, 20}},
      {"hidden beyond it", button, 10, 1, 1, {400, 400, 20, 20}},
      {"square corners", button, 0, 4, 0.5f, {110, 110, 84, 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const float reach = shapeReach(c.soft, c.alpha);
    const UiPieces pieces = shapePieces(c.r, c.radius, reach, c.hidden);
    int missing = 0, twice = 0, underHidden = 0;
    for (float y = c.r.y - reach - 2; y < c.r.y + c.r.h + reach + 2; y += 1)
      for (float x = c.r.x - reach - 2; x < c.r.x + c.r.w + reach + 2; x += 1) {
        const Vec2 p{x + 0.37f, y + 0.61f};  // off the pieces' shared edges
        int n = 0;
        for (int i = 0; i < pieces.n; ++i)
          n += inside(pieces.piece[static_cast<std::size_t>(i)], p) ? 1 : 0;
        const bool hidden = c.hidden.w > 0 && p.x > c.hidden.x && p.x < c.hidden.x + c.hidden.w &&
                            p.y > c.hidden.y && p.y < c.hidden.y + c.hidden.h;
        const bool reached = distance(c.r, c.radius, p) < reach - 1;
        if (hidden && n > 0) ++underHidden;
        if (!hidden && reached && n == 0) ++missing;
        if (n > 1) ++twice;
      }
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(twice, 0);
    EXPECT_EQ(underHidden, 0);
  }
}

// The shape's coverage is 1 - smoothstep(-1, 1, d): exactly 1 needs d <= -1.
TEST(UiGeometry, TheSolidCoreIsFullyOpaqueForEveryRadius) {
  const Rect r{50, 50, 120, 60};
  for (float radius : {0.0f, 0.5f, 1.0f, 4.0f, 17.0f, 30.0f, 80.0f}) {
    SCOPED_TRACE("radius " + std::to_string(radius));
    const Rect core = solidCore(r, radius, 1);
    ASSERT_GT(core.w, 0);
    float worst = -1e9f;
    for (float y = core.y; y <= core.y + core.h; y += 0.25f)
      for (float x = core.x; x <= core.x + core.w; x += 0.25f)
        worst = std::max(worst, distance(r, radius, {x, y}));
    EXPECT_LE(worst, -1.0f);
    EXPECT_GT(core.w * core.h,
              (r.w - 2 * radius) * (r.h - 2 * radius) * 0.9f);  // not needlessly small
  }
  EXPECT_EQ(solidCore(r, 10, 0.99f).w, 0);  // a translucent plate hides nothing
}

TEST(UiGeometry, ConvexHullOfLayers) {
  std::vector<Vec2> two{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 5}, {5, -3}, {12, 3}, {5, 5}};
  UiPolygon hull;
  ASSERT_TRUE(convexHull(two, hull));
  EXPECT_EQ(hull.n, 6);  // the square's corners and the two points out of it
  for (Vec2 p : two) EXPECT_TRUE(inside(hull, p));
  std::vector<Vec2> line{{0, 0}, {1, 1}, {2, 2}};
  EXPECT_FALSE(convexHull(line, hull));
  std::vector<Vec2> round;
  for (int i = 0; i < 40; ++i)
    round.push_back({100 * std::cos(static_cast<float>(i) * 0.157f),
                     100 * std::sin(static_cast<float>(i) * 0.157f)});
  EXPECT_FALSE(
      convexHull(round, hull));  // more corners than a polygon holds: the caller keeps its box
}

}  // namespace
}  // namespace corral::gl
