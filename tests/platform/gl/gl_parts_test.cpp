// The renderer's parts that need no GL context: meshes, text, culling.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <set>
#include <string>

#include "platform/gl/font.h"
#include "platform/gl/mat4.h"
#include "platform/gl/meshes.h"
#include "platform/gl/mip_chain.h"

namespace corral::gl {
namespace {

Vec3 vertexAt(const MeshData& d, std::uint16_t i, int off) {
  const float* v = &d.vertices[static_cast<std::size_t>(i) * 6 + static_cast<std::size_t>(off)];
  return {v[0], v[1], v[2]};
}

// Back faces are culled, so a triangle wound the wrong way is a hole in the body.
TEST(Meshes, EveryKindFitsTheUnitBoxAndFacesOutward) {
  constexpr int kinds = static_cast<int>(MeshKind::Count);
  for (int k = 0; k < kinds + 2; ++k) {  // then the long boxes, along x and along z
    SCOPED_TRACE("mesh " + std::to_string(k));
    MeshData d = k < kinds ? buildMesh(static_cast<MeshKind>(k))
                           : buildLongBox(k == kinds ? BoxAlong::X : BoxAlong::Z);
    ASSERT_FALSE(d.indices.empty());
    ASSERT_EQ(d.indices.size() % 3, 0u);
    const std::size_t count = d.vertices.size() / 6;
    for (std::size_t i = 0; i < count; ++i) {
      Vec3 p = vertexAt(d, static_cast<std::uint16_t>(i), 0);
      EXPECT_LE(std::fabs(p.x), 0.5001f);
      EXPECT_LE(std::fabs(p.y), 0.5001f);
      EXPECT_LE(std::fabs(p.z), 0.5001f);
    }
    int inward = 0;
    for (std::size_t t = 0; t < d.indices.size(); t += 3) {
      for (int j = 0; j < 3; ++j) ASSERT_LT(d.indices[t + static_cast<std::size_t>(j)], count);
      Vec3 a = vertexAt(d, d.indices[t], 0), b = vertexAt(d, d.indices[t + 1], 0),
           c = vertexAt(d, d.indices[t + 2], 0);
      Vec3 n = vertexAt(d, d.indices[t], 3) + vertexAt(d, d.indices[t + 1], 3) +
               vertexAt(d, d.indices[t + 2], 3);
      float area = length(cross(b - a, c - a));
      if (area < 1e-7f) continue;  // a pole's degenerate sliver
      if (dot(cross(b - a, c - a), n) <= 0) ++inward;
    }
    EXPECT_EQ(inward, 0);
  }
}

// The sphere's shaders lay the polygon over the body's outline by each vertex's place in the
// plane z = 0, where the circle of radius 0.5 stands for the outline: the polygon must hold
// that circle whole (every edge on or outside it, or the outline is cut), cover it once with
// triangles facing +z, and stay close around it (each pixel beyond it is ray traced for nothing).
TEST(Meshes, SphereIsAPolygonCoveringTheOutlineOnce) {
  MeshData d = buildMesh(MeshKind::Sphere);
  ASSERT_EQ(d.vertices.size() / 6, static_cast<std::size_t>(kBallSides));
  for (std::size_t i = 0; i < d.vertices.size() / 6; ++i) {
    Vec3 p = vertexAt(d, static_cast<std::uint16_t>(i), 0);
    EXPECT_NEAR(p.z, 0, 1e-6f);
    const Vec3 q = vertexAt(d, static_cast<std::uint16_t>((i + 1) % kBallSides), 0);
    // The edge's distance from the centre: twice the triangle's area over the edge's length.
    EXPECT_GE(std::fabs(cross(p, q).z) / length(q - p), 0.5f - 1e-5f) << "edge " << i;
  }
  EXPECT_EQ(d.indices.size(), static_cast<std::size_t>(kBallSides - 2) * 3);
  float covered = 0;
  for (std::size_t t = 0; t < d.indices.size(); t += 3) {
    Vec3 a = vertexAt(d, d.indices[t], 0), b = vertexAt(d, d.indices[t + 1], 0),
         c = vertexAt(d, d.indices[t + 2], 0);
    const float z = cross(b - a, c - a).z * 0.5f;  // area seen from +z, by winding
    EXPECT_GT(z, 0);
    covered += z;
  }
  const float n = static_cast<float>(kBallSides);
  EXPECT_NEAR(covered, n * 0.25f * std::tan(3.14159265f / n), 1e-5f);
}

// Light and fog are worked out per vertex: a long box needs vertices along its length on
// every face that runs along it, and none across (they would only cost vertex work).
TEST(Meshes, LongBoxIsCutAlongItsAxisOnly) {
  for (BoxAlong axis : {BoxAlong::X, BoxAlong::Z}) {
    MeshData d = buildLongBox(axis);
    const int along = axis == BoxAlong::X ? 0 : 2, across = axis == BoxAlong::X ? 2 : 0;
    std::set<float> top, side;  // coordinates along the axis on the top face, across it anywhere
    for (std::size_t i = 0; i < d.vertices.size() / 6; ++i) {
      Vec3 p = vertexAt(d, static_cast<std::uint16_t>(i), 0),
           n = vertexAt(d, static_cast<std::uint16_t>(i), 3);
      const float c[3] = {p.x, p.y, p.z};
      if (n.y > 0.5f) top.insert(c[along]);
      side.insert(c[across]);
    }
    EXPECT_EQ(top.size(), static_cast<std::size_t>(kLongBoxSections + 1));
    EXPECT_EQ(side.size(), 2u);
    // Sections of equal length: the same box, not a stretched one.
    EXPECT_NEAR(*std::next(top.begin()) - *top.begin(), 1.0f / kLongBoxSections, 1e-5f);
  }
}

TEST(Text, Utf8Decoding) {
  struct Case {
    std::string text;
    std::vector<std::uint32_t> codepoints;
  } cases[] = {
      {"Ab", {'A', 'b'}},
      {"\xC3\x97", {0xD7}},              // multiplication sign
      {"\xE2\x99\xAA!", {0x266A, '!'}},  // note, then ASCII
      {"\xE2\x99", {'?', '?'}},          // cut short: each byte stands alone
      {"\xC3x", {'?', 'x'}},             // a lead byte without its continuation
      {"\xFF", {'?'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::uint32_t> got;
    for (std::size_t i = 0; i < c.text.size();) got.push_back(nextCodepoint(c.text, i));
    EXPECT_EQ(got, c.codepoints);
  }
}

TEST(Text, EmbeddedFontBakesAndMeasures) {
  Font f;
  ASSERT_TRUE(f.bake());
  float w = f.measure("Level Complete", 40);
  EXPECT_GT(w, 200);
  EXPECT_LT(w, 500);
  EXPECT_NEAR(f.measure("Level Complete", 80), 2 * w, 0.01f);
  EXPECT_GT(f.measure("\xE2\x99\xAA", 40), 0);  // a symbol beyond ASCII has a glyph
  // Glyphs land at the pen, left to right, and sample the atlas inside it.
  std::vector<GlyphQuad> quads;
  f.layout("ab", 40, 100, 300, [&](const GlyphQuad& q) { quads.push_back(q); });
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_GE(quads[0].x0, 100);
  EXPECT_LT(quads[0].x0, quads[1].x0);
  EXPECT_GT(quads[0].y1, 300);  // above the baseline (y up)
  for (const GlyphQuad& q : quads) {
    EXPECT_GE(q.s0, 0);
    EXPECT_LE(q.s1, 1);
  }
}

// The blocks and results below were read back from the software renderer's own mipmaps of
// the font atlas: a plain average (rounded once) differs from it on every fourth texel.
TEST(MipChain, HalvesAsTheSoftwareRendererRounds) {
  struct Case {
    std::uint8_t topLeft, topRight, bottomLeft, bottomRight, want;
  } cases[] = {
      {0, 0, 9, 0, 3},      {0, 0, 0, 1, 1},          {56, 63, 183, 190, 124},
      {0, 117, 0, 223, 86}, {200, 74, 139, 164, 145}, {255, 255, 255, 255, 255},
      {0, 0, 0, 0, 0},      {5, 34, 35, 255, 83},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.topLeft) + " " + std::to_string(c.topRight) + " " +
                 std::to_string(c.bottomLeft) + " " + std::to_string(c.bottomRight));
    EXPECT_EQ(halveLevel({c.topLeft, c.topRight, c.bottomLeft, c.bottomRight}, 2, 2),
              std::vector<std::uint8_t>{c.want});
  }
  // Blocks are taken row by row: a 4 x 2 grid gives two texels, left then right.
  EXPECT_EQ(halveLevel({10, 10, 200, 200, 10, 10, 200, 200}, 4, 2),
            (std::vector<std::uint8_t>{10, 200}));
  // A side of one texel stays one: 1 x 2 and 2 x 1 both end at a single texel.
  EXPECT_EQ(halveLevel({9, 0}, 1, 2), std::vector<std::uint8_t>{5});
  EXPECT_EQ(halveLevel({9, 0}, 2, 1), std::vector<std::uint8_t>{5});
}

// A native start reads the atlas the build baked: it must be the very atlas, levels and
// glyphs a bake at start-up makes (the page still bakes at start-up).
TEST(Text, TheAtlasBakedWithTheBuildIsTheOneBakedAtStartUp) {
  Font built, now;
  ASSERT_TRUE(built.bake());
  ASSERT_TRUE(now.bakeNow());
  ASSERT_EQ(built.levels().size(), now.levels().size());
  EXPECT_TRUE(std::equal(built.levels().begin(), built.levels().end(), now.levels().begin()));
  ASSERT_EQ(built.glyphs().size(), now.glyphs().size());
  for (std::size_t i = 0; i < now.glyphs().size(); ++i) {
    SCOPED_TRACE(now.glyphs()[i].codepoint);
    EXPECT_EQ(std::memcmp(&built.glyphs()[i], &now.glyphs()[i], sizeof(FontGlyph)), 0);
  }
  // The levels run from 1024 x 1024 down to 1 x 1, each the halving of the one before.
  const std::size_t side = static_cast<std::size_t>(Font::kAtlasW);
  EXPECT_EQ(now.levels().size(), (side * side * 4 - 1) / 3);
  const std::vector<std::uint8_t> base(now.atlas().begin(), now.atlas().end());
  const std::vector<std::uint8_t> half = halveLevel(base, Font::kAtlasW, Font::kAtlasH);
  EXPECT_TRUE(std::equal(half.begin(), half.end(), now.levels().begin() + long(base.size())));
  EXPECT_GT(std::count_if(base.begin(), base.end(), [](std::uint8_t t) { return t > 0; }), 0);
}

TEST(Camera, FrustumSeesWhatIsInFrontOnly) {
  // Camera at the origin looking along +z, as the game's cameras do.
  Mat4 vp = perspective(60, 720.0f / 1280.0f, 0.1f, 100) * cameraView({0, 0, 0}, Quat{});
  Frustum f = Frustum::of(vp);
  struct Case {
    Vec3 c;
    float r;
    bool seen;
  } cases[] = {
      {{0, 0, 10}, 0.5f, true},     // straight ahead
      {{0, 0, -10}, 0.5f, false},   // behind
      {{0, 0, 150}, 0.5f, false},   // beyond the far plane
      {{40, 0, 10}, 0.5f, false},   // far off to the side
      {{4.5f, 0, 10}, 2.0f, true},  // centre outside, but its radius reaches in
  };
  for (const Case& c : cases) EXPECT_EQ(f.seesSphere(c.c, c.r), c.seen) << c.c.x << " " << c.c.z;
  // +x is to the right of the screen: the clip-space x of a point right of the camera is > 0.
  float x = vp.at(0, 0) * 1 + vp.at(0, 2) * 10 + vp.at(0, 3);
  EXPECT_GT(x, 0);
}

}  // namespace
}  // namespace corral::gl
