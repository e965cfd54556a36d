// A body on the ground has a soft shadow around where it stands, and the ground has none
// anywhere else: not under itself, not beyond the shadow's reach.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio_source.h"
#include "platform/engine.h"
#include "platform/environment.h"
#include "platform/game_object.h"
#include "platform/mesh_renderer.h"
#include "platform/scene_registry.h"
#include "render_harness.h"

namespace corral::render_test {
namespace {

constexpr float kHeight = 10, kFov = 60, kBody = 0.5f;

TEST(ShadowRender, ASoftShadowAroundABodyOnTheGroundAndNowhereElse) {
  RenderHarness h;
  ASSERT_TRUE(h.ok());
  h.engine().scenes().spawn([&](Engine& e) {
    topDownScene(e, kHeight, kFov).contactShadows = true;
    auto box = [&](const char* name, Vec3 at, Vec3 size, Color c) {
      GameObject& o = e.scenes().createObject(name);
      o.setPosition(at);
      auto& m = o.addComponent<MeshRenderer>();
      m.mesh = MeshKind::Cube;
      m.setSize(size);
      m.color = c;
    };
    box("Ground", {0, -0.5f, 0}, {30, 1, 30}, {0.8f, 0.8f, 0.8f, 1});
    box("Body", {0, kBody * 0.5f, 0}, {kBody, kBody, kBody}, {0.1f, 0.5f, 0.2f, 1});
    // Off the ground: no shadow under it, nor on the ground below.
    box("Raised", {2.5f, 1.5f, 0}, {kBody, kBody, kBody}, {0.1f, 0.5f, 0.2f, 1});
  });
  h.run();
  h.save("contact_shadow");
  const float pxPerUnit =
      static_cast<float>(h.height()) * 0.5f / (kHeight * std::tan(kFov * 3.14159265f / 360.0f));
  const Vec2 mid{static_cast<float>(h.width()) * 0.5f, static_cast<float>(h.height()) * 0.5f};
  auto sum = [](Rgb c) { return c.r + c.g + c.b; };
  const Rgb plain = h.atUi({mid.x + 3.0f * pxPerUnit, mid.y + 3.0f * pxPerUnit});
  // Just beside the body, on all four sides: darker than the plain ground, and still grey.
  const float beside = (kBody * 0.5f + 0.07f) * pxPerUnit;
  for (Vec2 d : {Vec2{1, 0}, Vec2{-1, 0}, Vec2{0, 1}, Vec2{0, -1}}) {
    const Rgb c = h.atUi({mid.x + d.x * beside, mid.y + d.y * beside});
    EXPECT_LT(sum(c), sum(plain) - 40) << d.x << " " << d.y;
    EXPECT_LT(std::abs(c.r - c.g) + std::abs(c.g - c.b), 30) << "not the body's green";
  }
  // Softer further out, and gone a body's width beyond it: the rest of the ground is plain.
  const Rgb nearer = h.atUi({mid.x + beside, mid.y});
  const Rgb further = h.atUi({mid.x + beside + 0.1f * pxPerUnit, mid.y});
  EXPECT_GT(sum(further), sum(nearer));
  const float clear = (kBody * 1.5f) * pxPerUnit;
  // Grey, darker or lighter than the ground: not a body, nor a body's smoothed edge.
  auto shaded = [&](Rgb c) { return std::abs(sum(c) - sum(plain)) > 6 && c.g < c.r + 12; };
  const int notPlain =
      h.count({0, 0, static_cast<float>(h.width()), static_cast<float>(h.height())}, shaded);
  const int reach = h.count({mid.x - clear, mid.y - clear, 2 * clear, 2 * clear}, shaded);
  EXPECT_EQ(notPlain, reach) << "the ground darkened away from the body";
}

}  // namespace
}  // namespace corral::render_test
