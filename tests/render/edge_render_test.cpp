// Outlines are smoothed, not stair-stepped: where a box turned on the ground or a ball meets
// the ground behind it, the pixels on the outline blend the two colours, and the blend is no
// wider than the edge (nothing is blurred). Without smoothing every pixel there would be one
// or the other.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/audio_source.h"
#include "platform/environment.h"
#include "platform/mesh_renderer.h"
#include "platform/scene_registry.h"
#include "render_harness.h"

namespace corral::render_test {
namespace {

constexpr float kHeight = 10, kFov = 60;
constexpr Color kGround{0.8f, 0.8f, 0.8f, 1};

void buildScene(Engine& e) {
  // No contact shadows: the ground beside a body is the plain ground.
  topDownScene(e, kHeight, kFov).contactShadows = false;
  auto body = [&](const char* name, MeshKind mesh, Vec3 at, Vec3 size, Quat turn, Color c) {
    GameObject& o = e.scenes().createObject(name);
    o.setPosition(at);
    o.setRotation(turn);
    auto& m = o.addComponent<MeshRenderer>();
    m.mesh = mesh;
    m.setSize(size);
    m.color = c;
  };
  body("Ground", MeshKind::Cube, {0, -0.5f, 0}, {30, 1, 30}, {}, kGround);
  // Turned, so that its edges cross the pixel rows at a slant.
  body("Box", MeshKind::Cube, {0, 0.5f, 0}, {1, 1, 1}, Quat::euler(0, 27, 0),
       {0.1f, 0.5f, 0.2f, 1});
  body("Ball", MeshKind::Sphere, {0, 0.5f, 2.5f}, {1, 1, 1}, {}, {0.85f, 0.25f, 0.2f, 1});
}

int distance(Rgb a, Rgb b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

bool between(Rgb c, Rgb a, Rgb b) {
  auto in = [](int v, int x, int y) {
    return v >= std::min(x, y) - 12 && v <= std::max(x, y) + 12;
  };
  return in(c.r, a.r, b.r) && in(c.g, a.g, b.g) && in(c.b, a.b, b.b);
}

struct Crossings {
  int rays = 0, blended = 0, wide = 0;
};

// Rays from a body's centre on screen (UI coordinates) out past its outline: on each, the
// last pixels before the plain ground, against the body a little further in.
Crossings crossOutline(const RenderHarness& h, Vec2 centre, float reach, Rgb ground) {
  Crossings c;
  constexpr int kRays = 120;
  for (int k = 0; k < kRays; ++k) {
    const float a = 6.2831853f * (static_cast<float>(k) + 0.37f) / kRays;
    const Vec2 dir{std::cos(a), std::sin(a)};
    Vec2 last{-1, -1};
    Rgb trail[4] = {};  // the last distinct pixels before this one, nearest first
    int seen = 0;
    const int steps = static_cast<int>(reach * 0.7f / 0.25f);  // quarter pixels out to `reach`
    for (int step = 0; step < steps; ++step) {
      const float t = reach * 0.3f + 0.25f * static_cast<float>(step);
      const Vec2 p{std::floor(centre.x + dir.x * t), std::floor(centre.y + dir.y * t)};
      if (p.x == last.x && p.y == last.y) continue;
      last = p;
      const Rgb px = h.atUi(p);
      if (distance(px, ground) > 12) {
        for (int i = 3; i > 0; --i) trail[i] = trail[i - 1];
        trail[0] = px;
        ++seen;
        continue;
      }
      if (seen < 4) break;  // no body along this ray
      ++c.rays;
      // Two pixels in is the body; the one or two before the ground blend it with the ground.
      const Rgb inner = trail[3];
      const bool blended = (distance(trail[0], inner) > 24 && between(trail[0], inner, ground)) ||
                           (distance(trail[1], inner) > 24 && between(trail[1], inner, ground));
      c.blended += blended;
      c.wide += distance(trail[2], inner) > 60 && distance(trail[3], trail[2]) > 60;
      break;
    }
  }
  return c;
}

TEST(EdgeRender, ABoxAndABallBlendIntoTheGroundAlongTheirOutlines) {
  for (bool gles : {false, true}) {
    SCOPED_TRACE(gles ? "OpenGL ES" : "OpenGL");
    RenderHarness h(gles);
    ASSERT_TRUE(h.ok());
    h.engine().scenes().spawn(buildScene);
    h.run();
    h.save(gles ? "edges_gles" : "edges");
    EXPECT_GT(h.renderer().stats().sceneSamples, 1);
    const float pxPerUnit =
        static_cast<float>(h.height()) * 0.5f / (kHeight * std::tan(kFov * 3.14159265f / 360.0f));
    const Vec2 mid{static_cast<float>(h.width()) * 0.5f, static_cast<float>(h.height()) * 0.5f};
    const Rgb ground = h.atUi({mid.x - 4 * pxPerUnit, mid.y});
    struct Body {
      const char* name;
      Vec2 centre;
    };
    // The ball's centre is 9.5 below the eye, its top a little nearer: 2.5 units up the screen.
    const Body bodies[] = {{"box", mid}, {"ball", {mid.x, mid.y + 2.5f * pxPerUnit * 10 / 9.5f}}};
    for (const Body& b : bodies) {
      SCOPED_TRACE(b.name);
      const Crossings c = crossOutline(h, b.centre, 1.2f * pxPerUnit, ground);
      EXPECT_GE(c.rays, 110) << "the outline is crossed all around";
      // Four samples leave a pixel the edge barely touches as ground: most, not all, blend.
      EXPECT_GE(c.blended, c.rays * 3 / 4) << "pixels on the outline blend body and ground";
      EXPECT_EQ(c.wide, 0) << "the body itself stays sharp";
    }
  }
}

}  // namespace
}  // namespace corral::render_test
