// Balls and ellipsoids are ray traced by their shaders inside a polygon laid over their outline.
// Each frame is checked against the exact body, ray-traced here: its outline (the pixels it
// covers, near and far, seen straight on and off to the side), its light (zone by zone, against
// the scene's lighting worked out at the exact surface) and its depth (where it meets the
// ground and another ball).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/audio_source.h"
#include "platform/engine.h"
#include "platform/environment.h"
#include "platform/game_object.h"
#include "platform/scene_registry.h"
#include "render_harness.h"

namespace corral::render_test {
namespace {

constexpr float kFov = 60;
constexpr Color kBall{0.85f, 0.25f, 0.2f, 1};

struct View {
  const char* name;
  Vec3 eye, centre, size;
  Quat turn;  // the body's own
};

Quat lookingAt(Vec3 eye, Vec3 target) {
  const Vec3 d = target - eye;
  const float yaw = std::atan2(d.x, d.z), pitch = std::atan2(-d.y, std::hypot(d.x, d.z));
  constexpr float kDeg = 180.0f / 3.14159265f;
  return Quat::euler(pitch * kDeg, yaw * kDeg, 0);
}

// One body over a black sky without fog.
void buildBody(Engine& e, const View& v) {
  GameObject& cam = e.scenes().createObject("Camera");
  cam.setPosition(v.eye);
  cam.setRotation(lookingAt(v.eye, v.centre));
  cam.addComponent<Camera>().fieldOfView = kFov;
  auto& look = e.scenes().createObject("Environment").addComponent<Environment>().look;
  look.skyTop = look.skyHorizon = {0, 0, 0, 1};
  look.fogStart = 1e6f;
  look.fogEnd = 2e6f;
  GameObject& body = e.scenes().createObject("Body");
  body.setPosition(v.centre);
  body.setRotation(v.turn);
  auto& m = body.addComponent<MeshRenderer>();
  m.mesh = MeshKind::Sphere;
  m.setSize(v.size);
  m.color = kBall;
}

// The ray from the eye through a pixel's centre, camera looking at `target`.
Vec3 pixelRay(Vec3 eye, Vec3 target, int x, int y, int width, int height) {
  const Quat cam = lookingAt(eye, target);
  const float t = std::tan(kFov * 3.14159265f / 360.0f);
  const float nx = (static_cast<float>(x) + 0.5f) / static_cast<float>(width) * 2 - 1;
  const float ny = 1 - (static_cast<float>(y) + 0.5f) / static_cast<float>(height) * 2;
  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  return cam.rotate({nx * aspect * t, ny * t, 1});
}

// A ray from the eye met with the exact body.
struct Ray {
  float miss;  // the ray's distance from the centre where the body is the unit sphere: < 1 hits
  Vec3 hit, normal;  // the nearer meeting point (or the nearest to it, a miss), world
  float along;       // the hit's distance along the ray, in units of its direction
};

Ray meet(Vec3 eye, Vec3 dir, Vec3 centre, Vec3 size, Quat turn) {
  const Vec3 radii = size * 0.5f;
  auto toUnit = [&](Vec3 w) {
    const Vec3 l = turn.inverse().rotate(w);
    return Vec3{l.x / radii.x, l.y / radii.y, l.z / radii.z};
  };
  const Vec3 o = toUnit(eye - centre), d = toUnit(dir);
  Ray r{length(cross(o, d)) / length(d), {}, {}, 0};
  const float b = dot(o, d), a = dot(d, d), c = dot(o, o) - 1;
  // A ray that misses grazes the body where it passes nearest: a smoothed outline's colour.
  r.along = (-b - std::sqrt(std::max(b * b - a * c, 0.0f))) / a;
  const Vec3 p = o + d * r.along;
  r.hit = centre + turn.rotate({p.x * radii.x, p.y * radii.y, p.z * radii.z});
  r.normal = turn.rotate({p.x / radii.x, p.y / radii.y, p.z / radii.z});
  r.normal = r.normal * (1.0f / length(r.normal));
  return r;
}

Ray trace(const View& v, int x, int y, int width, int height) {
  return meet(v.eye, pixelRay(v.eye, v.centre, x, y, width, height), v.centre, v.size, v.turn);
}

// The scene's light at an exact surface point: the mesh shader's terms without fog.
Rgb lit(const Ray& r, Vec3 eye, const SceneLook& look) {
  Vec3 light{-0.35f, 0.85f, -0.4f};
  light = light * (1.0f / length(light));
  const Vec3 n = r.normal;
  Vec3 toEye = eye - r.hit;
  toEye = toEye * (1.0f / length(toEye));
  auto mix = [](Vec3 a, Vec3 b, float k) { return a + (b - a) * k; };
  const Vec3 sky = mix({0.58f, 0.62f, 0.70f}, {look.skyTop.r, look.skyTop.g, look.skyTop.b}, 0.25f);
  const Vec3 ambient = mix({0.42f, 0.40f, 0.40f}, sky, n.y * 0.5f + 0.5f);
  const float diffuse = std::max(dot(n, light), 0.0f) * 0.5f;
  const float rim = std::pow(1 - std::clamp(dot(n, toEye), 0.0f, 1.0f), 3.0f) * 0.12f;
  const Vec3 reflected = n * (2 * dot(n, light)) - light;
  const float add = rim + std::pow(std::max(dot(reflected, toEye), 0.0f), 24.0f) * 0.25f;
  auto channel = [&](float c, float amb, float sun) {
    return static_cast<int>(
        std::lround(std::clamp(c * (amb + diffuse * sun) + add, 0.0f, 1.0f) * 255));
  };
  return {channel(kBall.r, ambient.x, look.light.r), channel(kBall.g, ambient.y, look.light.g),
          channel(kBall.b, ambient.z, look.light.b)};
}

bool covered(Rgb c) { return c.r > 30; }

TEST(BallRender, CoversTheExactOutlineAndIsLitAsTheExactBody) {
  const View views[] = {
      {"far, from the side", {0, 0.3f, -30}, {0, 0, 0}, {1, 1, 1}, {}},
      {"close, off to the side",
       {0, 0, -1.1f},
       {0.12f, 0.3f, 0},
       {0.9f, 0.9f, 0.9f},
       Quat::euler(20, 40, 0)},
      {"from above", {0.2f, 6, -0.3f}, {0, 0, 0}, {1, 1, 1}, {}},
      {"from below", {0.2f, -6, -0.3f}, {0, 0, 0}, {1, 1, 1}, Quat::euler(-70, 10, 30)},
      {"ellipsoid, turned", {1, 2.5f, -4}, {0, 0, 0}, {1.6f, 0.7f, 1.0f}, Quat::euler(25, 35, -15)},
      {"ellipsoid, close",
       {0.3f, 0.9f, -1.3f},
       {0, 0, 0},
       {1.2f, 0.5f, 0.8f},
       Quat::euler(-10, 60, 20)},
  };
  int index = 0;
  for (const View& v : views) {
    SCOPED_TRACE(v.name);
    RenderHarness h;
    ASSERT_TRUE(h.ok());
    h.engine().scenes().spawn([&](Engine& e) { buildBody(e, v); });
    h.run();
    h.save("ball_" + std::to_string(index++));
    const SceneLook look =
        h.engine().scenes().find("Environment")->getComponent<Environment>()->look;

    // The outline: pixels inside the body are covered, pixels beyond it are not, to within a
    // pixel's rounding either way.
    const float radiusPx = 0.5f * std::min({v.size.x, v.size.y, v.size.z}) /
                           length(v.eye - v.centre) * static_cast<float>(h.height()) * 0.5f /
                           std::tan(kFov * 3.14159265f / 360.0f);
    const float band = 1.5f / radiusPx;
    int missing = 0, extra = 0, area = 0, exactArea = 0;
    std::vector<Ray> rays;
    int x0 = h.width(), y0 = h.height(), x1 = 0, y1 = 0;  // the exact body's box on screen
    for (int y = 0; y < h.height(); ++y)
      for (int x = 0; x < h.width(); ++x) {
        rays.push_back(trace(v, x, y, h.width(), h.height()));
        if (rays.back().miss < 1)
          x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x + 1),
          y1 = std::max(y1, y + 1);
      }
    // Zones, 6 x 6 over that box: mean colour drawn against the exact body's.
    constexpr int kZones = 6;
    struct Zone {
      long drawn[3] = {}, exact[3] = {};
      int n = 0;
    } zones[kZones][kZones];
    for (int y = 0; y < h.height(); ++y)
      for (int x = 0; x < h.width(); ++x) {
        const Ray& r = rays[static_cast<std::size_t>(y * h.width() + x)];
        const Rgb c = h.at(x, y);
        area += covered(c);
        exactArea += r.miss < 1;
        if (r.miss < 1 - band && !covered(c)) ++missing;
        if (r.miss > 1 + band && covered(c)) ++extra;
        if (r.miss < 0.9f) {
          Zone& z = zones[(y - y0) * kZones / (y1 - y0)][(x - x0) * kZones / (x1 - x0)];
          const Rgb want = lit(r, v.eye, look);
          const int got[3] = {c.r, c.g, c.b}, exact[3] = {want.r, want.g, want.b};
          for (int k = 0; k < 3; ++k) z.drawn[k] += got[k], z.exact[k] += exact[k];
          ++z.n;
        }
      }
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(extra, 0);
    // Along the outline a pixel is smoothed: over the black sky it is the body's colour
    // times the share of it the body covers. Those shares add up to the exact area, to
    // within a third of a pixel along the outline (multisampling counts whole samples).
    double shares = 0;
    for (int y = 0; y < h.height(); ++y)
      for (int x = 0; x < h.width(); ++x) {
        const Ray& r = rays[static_cast<std::size_t>(y * h.width() + x)];
        if (r.miss < 1 - band)
          shares += 1;
        else if (r.miss < 1 + band)
          shares += std::min(1.0, h.at(x, y).r / std::max(1.0, lit(r, v.eye, look).r * 1.0));
      }
    EXPECT_NEAR(area, exactArea, 2 * 3.14159 * radiusPx) << "the smoothed edge is a pixel wide";
    EXPECT_NEAR(shares, exactArea, 2 * 3.14159 * radiusPx / 3);
    int worst = 0;
    for (const auto& row : zones)
      for (const Zone& z : row)
        if (z.n >= 20)
          for (int k = 0; k < 3; ++k)
            worst = std::max(worst, static_cast<int>(std::labs(z.drawn[k] - z.exact[k]) / z.n));
    // The same light at the same surface point, to within rounding: light worked out per
    // vertex on the 80-face ball drawn before strayed up to 31 in these views.
    EXPECT_LE(worst, 3);
  }
}

// Each pixel's depth is the exact surface's: a ball sunk a little into the ground meets it
// along the exact curve, and two balls that overlap cut each other where their surfaces cross.
// Only pixels next to an exact border may differ (a pixel's rounding).
TEST(BallRender, MeetsTheGroundAndAnotherBallWhereTheSurfacesDo) {
  constexpr Color kGround{0.25f, 0.6f, 0.2f, 1}, kOther{0.2f, 0.35f, 0.9f, 1};
  const Vec3 eye{0.3f, 0.9f, -2.6f}, target{0.3f, 0.3f, 0};
  struct Ball {
    Vec3 centre, size;
    Quat turn;
    Color color;
  };
  const Ball balls[] = {
      {{0, 0.4f, 0}, {1, 1, 1}, {}, kBall},
      {{0.55f, 0.35f, 0.25f}, {1.1f, 0.8f, 0.9f}, Quat::euler(10, 30, 0), kOther}};
  RenderHarness h;
  ASSERT_TRUE(h.ok());
  h.engine().scenes().spawn([&](Engine& e) {
    buildBody(e, {"", eye, target, {1, 1, 1}, {}});
    e.scenes().find("Camera")->setRotation(lookingAt(eye, target));
    GameObject* first = e.scenes().find("Body");
    first->setPosition(balls[0].centre);
    GameObject& other = e.scenes().createObject("Other");
    other.setPosition(balls[1].centre);
    other.setRotation(balls[1].turn);
    auto& m = other.addComponent<MeshRenderer>();
    m.mesh = MeshKind::Sphere;
    m.setSize(balls[1].size);
    m.color = kOther;
    GameObject& ground = e.scenes().createObject("Ground");
    ground.setPosition({0, -0.5f, 0});
    auto& g = ground.addComponent<MeshRenderer>();
    g.mesh = MeshKind::Cube;
    g.setSize({8, 1, 8});
    g.color = kGround;
  });
  h.run();
  h.save("ball_depth");
  // 0 sky, 1 ground, 2 the red ball, 3 the blue one.
  const int w = h.width(), ht = h.height();
  std::vector<int> exact(static_cast<std::size_t>(w * ht));
  for (int y = 0; y < ht; ++y)
    for (int x = 0; x < w; ++x) {
      const Vec3 dir = pixelRay(eye, target, x, y, w, ht);
      float nearest = 1e9f;
      int what = 0;
      const float toGround = dir.y < 0 ? -eye.y / dir.y : -1;
      const Vec3 onGround = eye + dir * toGround;
      if (toGround > 0 && std::fabs(onGround.x) < 4 && std::fabs(onGround.z) < 4)
        nearest = toGround, what = 1;
      for (int b = 0; b < 2; ++b) {
        const Ray r = meet(eye, dir, balls[b].centre, balls[b].size, balls[b].turn);
        if (r.miss < 1 && r.along < nearest) nearest = r.along, what = 2 + b;
      }
      exact[static_cast<std::size_t>(y * w + x)] = what;
    }
  auto drawn = [](Rgb c) {
    if (c.r + c.g + c.b < 60) return 0;
    if (c.b > c.r + 60 && c.b > c.g + 40) return 3;
    if (c.r > c.g + 60 && c.r > c.b + 60) return 2;
    return greenish(c) ? 1 : -1;
  };
  int wrong = 0, seen[4] = {};
  for (int y = 1; y + 1 < ht; ++y)
    for (int x = 1; x + 1 < w; ++x) {
      const int want = exact[static_cast<std::size_t>(y * w + x)];
      bool border = false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          border |= exact[static_cast<std::size_t>((y + dy) * w + x + dx)] != want;
      if (border) continue;
      ++seen[want];
      if (drawn(h.at(x, y)) != want) ++wrong;
    }
  for (int k = 1; k < 4; ++k) EXPECT_GT(seen[k], w * ht / 50) << "class " << k;  // each part shows
  EXPECT_EQ(wrong, 0);
}

// From inside a body (or on it) nothing of it shows, as from inside a closed mesh, whose
// faces all turn away; just outside, it covers the view.
TEST(BallRender, NothingShowsFromInside) {
  for (float dist : {0.0f, 0.3f, 0.499f, 0.6f}) {
    SCOPED_TRACE("eye at " + std::to_string(dist));
    RenderHarness h;
    ASSERT_TRUE(h.ok());
    const View v{"", {0, 0, -dist}, {0, 0, 0.001f}, {1, 1, 1}, {}};
    h.engine().scenes().spawn([&](Engine& e) {
      buildBody(e, v);
      e.scenes().find("Camera")->setRotation({});
    });
    h.run();
    const int drawn =
        h.count({0, 0, static_cast<float>(h.width()), static_cast<float>(h.height())}, covered);
    if (dist < 0.5f) {
      EXPECT_EQ(drawn, 0);
    } else {
      EXPECT_GT(drawn, h.width() * h.height() / 2);
    }
  }
}

}  // namespace
}  // namespace corral::render_test
