/*
 * Builds the vertices and 16-bit indices of the game's basic shapes on the CPU. Each shape
 * function appends to a Builder, and buildMesh or buildLongBox hands the finished data to the
 * caller. The shapes fit a box of unit size around the origin, so an instance's scale is its size.
 * Triangles turn counter-clockwise seen from the side their normal points to, and back-face
 * culling depends on that.
 */
#include "platform/gl/meshes.h"

#include <cmath>
#include <utility>

namespace corral::gl {
namespace {

constexpr float kPi = 3.14159265358979f;

// Collects a mesh while it is built. Six floats make a vertex, so its index is the float count
// divided by six, less one; being 16 bits wide, it limits a mesh to 65536 vertices. The corners of
// a quad go round its edge in order, since it is split along the diagonal from the first to the
// third.
struct Builder {
  MeshData d;
  std::uint16_t vertex(Vec3 p, Vec3 n) {
    d.vertices.insert(d.vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
    return static_cast<std::uint16_t>(d.vertices.size() / 6 - 1);
  }
  void tri(std::uint16_t a, std::uint16_t b, std::uint16_t c) {
    d.indices.insert(d.indices.end(), {a, b, c});
  }
  void quad(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t e) {
    tri(a, b, c);
    tri(a, c, e);
  }
};

// A zero vector comes back unchanged instead of being divided by zero.
Vec3 normalized(Vec3 v) {
  float n = length(v);
  return n > 0 ? v * (1.0f / n) : v;
}

// A box of unit extents; faces that run along `axis` are cut into `sections` across it.
void box(Builder& b, Vec3 axis, int sections) {
  // Each face has corners of its own, because a corner shared by three faces would need three
  // normals.
  const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (Vec3 n : normals) {
    // Two axes spanning the face, chosen so (u x v) = n: counter-clockwise from outside.
    Vec3 u = std::fabs(n.y) > 0.5f ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
    Vec3 v = cross(n, u);
    // For n = +y, u starts as +z, v becomes y x z = +x, and u comes out as x x y = +z again, so u
    // x v = +y as wanted.
    u = cross(v, n);
    // Only the side of a face that runs along the axis is divided. With 4 sections along x the
    // four long faces get 4 quads each and the two ends one, 18 in all. A zero axis matches
    // neither side and leaves every face whole.
    const int su = std::fabs(dot(u, axis)) > 0.5f ? sections : 1;
    const int sv = std::fabs(dot(v, axis)) > 0.5f ? sections : 1;
    const Vec3 c = n * 0.5f;
    const auto first = static_cast<std::uint16_t>(b.d.vertices.size() / 6);
    for (int j = 0; j <= sv; ++j)
      for (int i = 0; i <= su; ++i)
        b.vertex(c + u * (static_cast<float>(i) / static_cast<float>(su) - 0.5f) +
                     v * (static_cast<float>(j) / static_cast<float>(sv) - 0.5f),
                 n);
    // The vertices were written row by row, su + 1 to a row, starting at this face's first.
    auto at = [&](int i, int j) { return static_cast<std::uint16_t>(first + j * (su + 1) + i); };
    for (int j = 0; j < sv; ++j)
      for (int i = 0; i < su; ++i) b.quad(at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
  }
}

void cube(Builder& b) { box(b, {0, 0, 0}, 1); }

// A ball is drawn as a flat polygon around +z circumscribing the circle of radius 0.5: the
// sphere's shaders lay it over the body's outline and ray trace the body inside it. Its edges
// start half a step round, so that it fits the unit box like every mesh.
void ballOutline(Builder& b) {
  // The middle of each edge lies at r * cos(pi / sides), which this makes exactly 0.5, so the
  // circle touches the edges and is not cut by them. With 8 sides r would be about 0.541.
  const float r = 0.5f / std::cos(kPi / kBallSides);
  const auto first = static_cast<std::uint16_t>(b.d.vertices.size() / 6);
  for (int i = 0; i < kBallSides; ++i) {
    const float a = 2.0f * kPi * (static_cast<float>(i) + 0.5f) / static_cast<float>(kBallSides);
    b.vertex({r * std::cos(a), r * std::sin(a), 0}, {0, 0, 1});
  }
  for (int i = 1; i + 1 < kBallSides; ++i)
    b.tri(first, static_cast<std::uint16_t>(first + i), static_cast<std::uint16_t>(first + i + 1));
}

constexpr int kSegments = 16;

// A point on a circle about the y axis: step 0 lies on +x, step 4 on +z, and step 16 is back at
// the start. The cylinder, cone and capsule use it for normals as well as for positions.
Vec3 around(int i, float r, float y) {
  float a = 2.0f * kPi * static_cast<float>(i) / kSegments;
  return {r * std::cos(a), y, r * std::sin(a)};
}

// Closes a cylinder or a cone with a fan around a centre vertex. The rim is made anew rather than
// shared with the side, whose normals point outwards and not up or down.
void disc(Builder& b, float y, float r, bool up) {
  Vec3 n{0, up ? 1.0f : -1.0f, 0};
  auto c = b.vertex({0, y, 0}, n);
  std::uint16_t first = 0;
  for (int i = 0; i <= kSegments; ++i) {
    auto v = b.vertex(around(i, r, y), n);
    if (i == 0) first = v;
  }
  for (int i = 0; i < kSegments; ++i) {
    auto a = static_cast<std::uint16_t>(first + i), e = static_cast<std::uint16_t>(first + i + 1);
    // around() turns from +x towards +z, which is clockwise seen from above (+y).
    if (up)
      b.tri(c, e, a);
    else
      b.tri(c, a, e);
  }
}

void cylinder(Builder& b) {
  std::uint16_t first = 0;
  // The loop runs to kSegments inclusive, so the first column is repeated at the end and no index
  // has to wrap. Columns are pairs, the lower vertex at an even offset from first and the upper
  // one right after it.
  for (int i = 0; i <= kSegments; ++i) {
    Vec3 n = around(i, 1, 0);
    auto lo = b.vertex(around(i, 0.5f, -0.5f), n);
    b.vertex(around(i, 0.5f, 0.5f), n);
    if (i == 0) first = lo;
  }
  for (int i = 0; i < kSegments; ++i) {
    auto lo0 = static_cast<std::uint16_t>(first + 2 * i), hi0 = static_cast<std::uint16_t>(lo0 + 1);
    auto lo1 = static_cast<std::uint16_t>(lo0 + 2), hi1 = static_cast<std::uint16_t>(lo0 + 3);
    b.quad(lo0, hi0, hi1, lo1);
  }
  disc(b, 0.5f, 0.5f, true);
  disc(b, -0.5f, 0.5f, false);
}

void cone(Builder& b) {
  std::uint16_t first = 0;
  const float slope = 0.5f;  // radius 0.5 over height 1
  for (int i = 0; i <= kSegments; ++i) {
    // The side climbs from base to tip along (-0.5, 1), and the normal (1, 0.5) is at right angles
    // to it, since -0.5 + 0.5 = 0.
    Vec3 n = normalized(around(i, 1, slope));
    auto base = b.vertex(around(i, 0.5f, -0.5f), n);
    // The tip is repeated for each column so that it can carry that column's normal.
    b.vertex({0, 0.5f, 0}, n);
    if (i == 0) first = base;
  }
  for (int i = 0; i < kSegments; ++i) {
    auto base0 = static_cast<std::uint16_t>(first + 2 * i),
         tip = static_cast<std::uint16_t>(base0 + 1);
    auto base1 = static_cast<std::uint16_t>(base0 + 2);
    b.tri(base0, tip, base1);
  }
  disc(b, -0.5f, 0.5f, false);
}

void capsule(Builder& b) {
  // Radius 0.25 and height 1: round at sizes of aspect 1:2 (width d, height 2d).
  const int rings = 4;  // per hemisphere
  const float r = 0.25f;
  // Each hemisphere gives five rows and both include their equator, at y = -0.25 and y = 0.25. The
  // band between those two rows is the straight wall, so ten rows make nine bands.
  std::vector<std::pair<float, float>> profile;  // (radius, y) from bottom to top, with normal's y
  std::vector<float> ny;
  for (int i = 0; i <= rings; ++i) {
    float a = -kPi / 2 + (kPi / 2) * static_cast<float>(i) / rings;
    profile.push_back({r * std::cos(a), -0.25f + r * std::sin(a)});
    ny.push_back(std::sin(a));
  }
  for (int i = 0; i <= rings; ++i) {
    float a = (kPi / 2) * static_cast<float>(i) / rings;
    profile.push_back({r * std::cos(a), 0.25f + r * std::sin(a)});
    ny.push_back(std::sin(a));
  }
  const auto rowLen = static_cast<std::uint16_t>(kSegments + 1);
  std::uint16_t first = 0;
  for (std::size_t k = 0; k < profile.size(); ++k) {
    // Recovers the cosine from the stored sine to give a unit normal; the max keeps a rounding
    // error at the poles from putting a negative number under the root.
    float cosA = std::sqrt(std::max(0.0f, 1.0f - ny[k] * ny[k]));
    for (int i = 0; i <= kSegments; ++i) {
      Vec3 side = around(i, cosA, ny[k]);
      auto v = b.vertex(around(i, profile[k].first, profile[k].second), side);
      if (k == 0 && i == 0) first = v;
    }
  }
  for (std::size_t k = 0; k + 1 < profile.size(); ++k)
    for (int i = 0; i < kSegments; ++i) {
      auto lo0 = static_cast<std::uint16_t>(first + k * rowLen + i);
      auto lo1 = static_cast<std::uint16_t>(lo0 + 1);
      auto hi0 = static_cast<std::uint16_t>(lo0 + rowLen),
           hi1 = static_cast<std::uint16_t>(hi0 + 1);
      b.quad(lo0, hi0, hi1, lo1);
    }
}

/// A flat polygon facing `n`, wound so its edges turn counter-clockwise about the normal.
void face(Builder& b, std::initializer_list<Vec3> corners, Vec3 n) {
  // Corners may be given in either direction round the face, but they must form a convex outline,
  // as it is filled by a fan from the first, and the first three may not lie on one line.
  std::vector<std::uint16_t> v;
  for (Vec3 p : corners) v.push_back(b.vertex(p, n));
  const Vec3 p0{b.d.vertices[v[0] * 6u], b.d.vertices[v[0] * 6u + 1], b.d.vertices[v[0] * 6u + 2]};
  const Vec3 p1{b.d.vertices[v[1] * 6u], b.d.vertices[v[1] * 6u + 1], b.d.vertices[v[1] * 6u + 2]};
  const Vec3 p2{b.d.vertices[v[2] * 6u], b.d.vertices[v[2] * 6u + 1], b.d.vertices[v[2] * 6u + 2]};
  // The prism's two ends list their corners alike: at the front the cross product points along +z
  // with the normal, at the back against it, so only the back is flipped.
  const bool flip = dot(cross(p1 - p0, p2 - p1), n) < 0;
  for (std::size_t i = 1; i + 1 < v.size(); ++i)
    if (flip)
      b.tri(v[0], v[i + 1], v[i]);
    else
      b.tri(v[0], v[i], v[i + 1]);
}

void prism(Builder& b) {
  const Vec3 l{-0.5f, -0.5f, 0}, r{0.5f, -0.5f, 0}, t{0, 0.5f, 0};
  const Vec3 back{0, 0, -0.5f}, front{0, 0, 0.5f};
  face(b, {l + back, r + back, t + back}, {0, 0, -1});
  face(b, {l + front, r + front, t + front}, {0, 0, 1});
  face(b, {l + back, r + back, r + front, l + front}, {0, -1, 0});
  // The right slope runs along (-0.5, 1), to which (1, 0.5) is perpendicular; the left one mirrors
  // it.
  face(b, {r + back, t + back, t + front, r + front}, normalized({1, 0.5f, 0}));
  face(b, {t + back, l + back, l + front, t + front}, normalized({-1, 0.5f, 0}));
}

void plane(Builder& b) {
  Vec3 n{0, 1, 0};
  auto a = b.vertex({-0.5f, 0, -0.5f}, n), c = b.vertex({0.5f, 0, -0.5f}, n);
  auto e = b.vertex({0.5f, 0, 0.5f}, n), f = b.vertex({-0.5f, 0, 0.5f}, n);
  // Going to +z first and then to +x makes the face look up, so with back faces culled it cannot
  // be seen from below.
  b.quad(a, f, e, c);
}

void ring(Builder& b) {
  Vec3 n{0, 1, 0};
  std::uint16_t first = 0;
  for (int i = 0; i <= kSegments * 2; ++i) {
    // Half a turn is kSegments steps, so the ring has 32 in its full circle, twice as many as the
    // other round shapes.
    float a = kPi * static_cast<float>(i) / kSegments;
    auto o = b.vertex({0.5f * std::cos(a), 0, 0.5f * std::sin(a)}, n);
    b.vertex({0.3f * std::cos(a), 0, 0.3f * std::sin(a)}, n);
    if (i == 0) first = o;
  }
  for (int i = 0; i < kSegments * 2; ++i) {
    auto o0 = static_cast<std::uint16_t>(first + 2 * i), i0 = static_cast<std::uint16_t>(o0 + 1);
    auto o1 = static_cast<std::uint16_t>(o0 + 2), i1 = static_cast<std::uint16_t>(o0 + 3);
    b.quad(o0, i0, i1, o1);
  }
}

}  // namespace

MeshData buildMesh(MeshKind kind) {
  Builder b;
  switch (kind) {
    case MeshKind::Cube:
      cube(b);
      break;
    case MeshKind::Sphere:
      ballOutline(b);
      break;
    case MeshKind::Capsule:
      capsule(b);
      break;
    case MeshKind::Cylinder:
      cylinder(b);
      break;
    case MeshKind::Cone:
      cone(b);
      break;
    case MeshKind::Plane:
      plane(b);
      break;
    case MeshKind::Ring:
      ring(b);
      break;
    case MeshKind::Prism:
      prism(b);
      break;
    case MeshKind::Count:
      break;
  }
  // A member of a local is not moved on return by itself, so without the move both vectors would
  // be copied.
  return std::move(b.d);
}

MeshData buildLongBox(BoxAlong axis) {
  Builder b;
  box(b, axis == BoxAlong::X ? Vec3{1, 0, 0} : Vec3{0, 0, 1}, kLongBoxSections);
  return std::move(b.d);
}

}  // namespace corral::gl
