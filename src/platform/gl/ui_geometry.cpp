#include "platform/gl/ui_geometry.h"

#include <algorithm>
#include <cmath>

namespace corral::gl {
namespace {

constexpr float kHalfStep = 0.5f / 255.0f;  // an 8-bit channel's rounding
constexpr float kRootHalf = 0.70710678f;

}  // namespace

float shapeReach(float soft, float alpha) {
  // The edge's coverage is 1 - smoothstep over [-soft, soft]; within u (of the ramp's length
  // 2 soft) of its outer end it is under 3 u², so alpha 3 u² < kHalfStep changes nothing.
  const float u = alpha > 0 ? std::min(0.5f, std::sqrt(kHalfStep / (3.0f * alpha))) : 0.5f;
  return soft * (1.0f - 2.0f * u) + 1.0f;
}

Rect solidCore(Rect r, float radius, float alpha) {
  if (alpha < 1.0f) return {};
  radius = std::min({radius, r.w * 0.5f, r.h * 0.5f});
  // Coverage is 1 where the distance inside the edge is at least 1 (the softness): a corner
  // of radius k keeps that for an inset of k - (k - 1) / sqrt 2, a straight edge for 1.
  const float margin = std::max(1.0f, radius - (radius - 1.0f) * kRootHalf) + 0.5f;
  return {r.x + margin, r.y + margin, r.w - 2 * margin, r.h - 2 * margin};
}

UiPieces shapePieces(Rect r, float radius, float reach, Rect hidden) {
  const float x0 = r.x - reach, y0 = r.y - reach, x1 = r.x + r.w + reach, y1 = r.y + r.h + reach;
  radius = std::min({radius, r.w * 0.5f, r.h * 0.5f});
  // The tangent to the corner arc's reach at 45 degrees cuts legs of (2 - sqrt 2) times its radius.
  float cut = std::max(0.0f, (radius + reach) * (2.0f - 2.0f * kRootHalf));
  const float hx0 = std::max(x0, hidden.x), hx1 = std::min(x1, hidden.x + hidden.w);
  const float hy0 = std::max(y0, hidden.y), hy1 = std::min(y1, hidden.y + hidden.h);
  UiPieces out;
  auto add = [&out](std::initializer_list<Vec2> pts) {
    UiPolygon& poly = out.piece[static_cast<std::size_t>(out.n++)];
    for (Vec2 v : pts) poly.p[static_cast<std::size_t>(poly.n++)] = v;
  };
  if (hidden.w <= 0 || hidden.h <= 0 || hx0 >= hx1 || hy0 >= hy1) {
    add({{x0 + cut, y0},
         {x1 - cut, y0},
         {x1, y0 + cut},
         {x1, y1 - cut},
         {x1 - cut, y1},
         {x0 + cut, y1},
         {x0, y1 - cut},
         {x0, y0 + cut}});
    return out;
  }
  // The cut corners must stay within the bands below and above the hidden part.
  cut = std::min({cut, hy0 - y0, y1 - hy1});
  if (hy0 > y0)
    add({{x0 + cut, y0}, {x1 - cut, y0}, {x1, y0 + cut}, {x1, hy0}, {x0, hy0}, {x0, y0 + cut}});
  if (y1 > hy1)
    add({{x0, hy1}, {x1, hy1}, {x1, y1 - cut}, {x1 - cut, y1}, {x0 + cut, y1}, {x0, y1 - cut}});
  if (hx0 > x0) add({{x0, hy0}, {hx0, hy0}, {hx0, hy1}, {x0, hy1}});
  if (x1 > hx1) add({{hx1, hy0}, {x1, hy0}, {x1, hy1}, {hx1, hy1}});
  return out;
}

bool convexHull(std::vector<Vec2>& points, UiPolygon& hull) {
  // Andrew's monotone chain: the lower chain left to right, then the upper one back.
  std::sort(points.begin(), points.end(),
            [](Vec2 a, Vec2 b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
  points.erase(std::unique(points.begin(), points.end()), points.end());
  hull.n = 0;
  if (points.size() < 3) return false;
  auto turn = [](Vec2 o, Vec2 a, Vec2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
  };
  std::array<Vec2, 2 * UiPolygon::kMax + 2> h{};
  int k = 0;
  auto push = [&](Vec2 v, int floor) {
    while (k > floor &&
           turn(h[static_cast<std::size_t>(k - 2)], h[static_cast<std::size_t>(k - 1)], v) <= 0)
      --k;
    if (k == static_cast<int>(h.size())) return false;
    h[static_cast<std::size_t>(k++)] = v;
    return true;
  };
  for (Vec2 v : points)
    if (!push(v, 1)) return false;
  const int lower = k;
  for (auto it = points.rbegin() + 1; it != points.rend(); ++it)
    if (!push(*it, lower)) return false;
  --k;                                             // the first point closes the chain
  if (k < 3 || k > UiPolygon::kMax) return false;  // flat, or too many corners
  std::copy(h.begin(), h.begin() + k, hull.p.begin());
  hull.n = k;
  return true;
}

float areaInside(const UiPolygon& poly, Rect bounds) {
  // Clipped against the four sides in turn (Sutherland-Hodgman), then the shoelace sum.
  std::array<Vec2, UiPolygon::kMax + 4> a{}, b{};
  int n = poly.n;
  std::copy(poly.p.begin(), poly.p.begin() + n, a.begin());
  const float lim[4] = {bounds.x, bounds.y, bounds.x + bounds.w, bounds.y + bounds.h};
  for (int side = 0; side < 4 && n > 0; ++side) {
    auto inside = [&](Vec2 v) {
      const float c = side % 2 == 0 ? v.x : v.y;
      return side < 2 ? c >= lim[side] : c <= lim[side];
    };
    auto cross = [&](Vec2 p, Vec2 q) {
      const float pc = side % 2 == 0 ? p.x : p.y, qc = side % 2 == 0 ? q.x : q.y;
      const float t = (lim[side] - pc) / (qc - pc);
      return p + (q - p) * t;
    };
    int m = 0;
    for (int i = 0; i < n; ++i) {
      const Vec2 p = a[static_cast<std::size_t>(i)], q = a[static_cast<std::size_t>((i + 1) % n)];
      if (inside(p)) b[static_cast<std::size_t>(m++)] = p;
      if (inside(p) != inside(q)) b[static_cast<std::size_t>(m++)] = cross(p, q);
    }
    a = b;
    n = m;
  }
  float twice = 0;
  for (int i = 0; i < n; ++i) {
    const Vec2 p = a[static_cast<std::size_t>(i)], q = a[static_cast<std::size_t>((i + 1) % n)];
    twice += p.x * q.y - q.x * p.y;
  }
  return std::abs(twice) * 0.5f;
}

}  // namespace corral::gl
