/*
 * Lays rectangles, shadows and text as one flat triangle list, cut into runs that each name a kind
 * and a texture. rect() and text() call run() before pushing vertices, because a run records only
 * where it starts and ends where the next one begins. begin() must come first in a frame: the
 * screen size it sets clips the area added to the pixel count.
 */
#include "platform/gl/ui_canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/gl/ui_geometry.h"
#include "platform/gl/ui_paint.h"

namespace corral::gl {
namespace {

constexpr std::size_t kVertexReserve = 4096, kRunReserve = 64;
// Centre the capitals: cap height is about 0.63 of the pixel height for this font.
constexpr float kHalfCapHeight = 0.315f;
constexpr float kNoShape = -1;  // a glyph's vertex carries no shape
constexpr Color kShadowTint{0.05f, 0.08f, 0.18f, 1};

}  // namespace

UiCanvas::UiCanvas(const Font& font) : font_(font) {
  vertices_.reserve(kVertexReserve);
  runs_.reserve(kRunReserve);
}

void UiCanvas::begin(Vec2 screen) {
  screen_ = screen;
  vertices_.clear();
  runs_.clear();
  pixels_ = 0;
}

void UiCanvas::rect(Rect r, float radius, Color c, float soft, Rect hidden) {
  // Returning before run() leaves no empty run behind, and a pending split waits for the next
  // shape that is drawn.
  if (r.w <= 0 || r.h <= 0 || c.a <= 0) return;
  const float hx = r.w * 0.5f, hy = r.h * 0.5f;
  radius = std::min({radius, hx, hy});
  const Vec2 ctr = r.center();
  const Rect screen{0, 0, screen_.x, screen_.y};
  run(UiKind::Shapes);
  const UiPieces pieces = shapePieces(r, radius, shapeReach(soft, c.a), hidden);
  for (int i = 0; i < pieces.n; ++i) {
    const UiPolygon& poly = pieces.piece[static_cast<std::size_t>(i)];
    auto v = [&](int k) {
      const Vec2 p = poly.p[static_cast<std::size_t>(k)];
      vertices_.push_back(
          {p.x, p.y, p.x - ctr.x, p.y - ctr.y, hx, hy, radius, soft, c.r, c.g, c.b, c.a});
    };
    // Each piece is convex, so a fan from corner 0 fills it: an octagon gives 6 triangles, 18
    // vertices.
    for (int k = 1; k + 1 < poly.n; ++k) v(0), v(k), v(k + 1);
    pixels_ += std::lround(areaInside(poly, screen));
  }
}

void UiCanvas::run(UiKind kind, unsigned texture) {
  if (splitRun_ || runs_.empty() || runs_.back().kind != kind || runs_.back().texture != texture)
    runs_.push_back({kind, vertices_.size(), texture});
  splitRun_ = false;
}

void UiCanvas::shadow(Rect r, float radius, float spread, float alpha, Rect hidden) {
  // With a spread of 20 the rectangle moves down 10 and grows 5 on each side, so it ends 15 below
  // `r` at the bottom and 5 below its top edge.
  rect(inset(shifted(r, 0, -spread * 0.5f), -spread * 0.25f), radius + spread * 0.5f,
       withAlpha(kShadowTint, alpha), spread, hidden);
}

void UiCanvas::text(std::string_view s, float px, Vec2 centre, Color c, float maxWidth) {
  if (s.empty() || px <= 0) return;
  float w = font_.measure(s, px);
  if (maxWidth > 0 && w > maxWidth) {
    px *= maxWidth / w;
    w = maxWidth;
  }
  // At 40 pixels high the baseline lies 12.6 below the centre.
  const float baseline = centre.y - px * kHalfCapHeight;
  const Rect screen{0, 0, screen_.x, screen_.y};
  run(UiKind::Text);
  font_.layout(s, px, centre.x - w * 0.5f, baseline, [&](const GlyphQuad& q) {
    auto v = [&](float x, float y, float u, float t) {
      vertices_.push_back({x, y, u, t, kNoShape, 0, 0, 0, c.r, c.g, c.b, c.a});
    };
    v(q.x0, q.y0, q.s0, q.t0), v(q.x1, q.y0, q.s1, q.t0), v(q.x1, q.y1, q.s1, q.t1);
    v(q.x0, q.y0, q.s0, q.t0), v(q.x1, q.y1, q.s1, q.t1), v(q.x0, q.y1, q.s0, q.t1);
    pixels_ += std::lround(
        areaInside({{{{q.x0, q.y0}, {q.x1, q.y0}, {q.x1, q.y1}, {q.x0, q.y1}}}, 4}, screen));
  });
}

}  // namespace corral::gl
