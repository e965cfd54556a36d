// Hostile bodies read on every ground: drawn by the renderer with the theme's light and fog,
// where the game's camera sees them near and at a stage's far end, each stands out from the
// ground it stands on by at least the 3 : 1 of luminance asked of what must be seen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "content/level_layout.h"
#include "content/level_themes.h"
#include "content/palette_rule.h"
#include "platform/audio_source.h"
#include "platform/engine.h"
#include "platform/environment.h"
#include "platform/game_object.h"
#include "platform/mesh_renderer.h"
#include "platform/scene_registry.h"
#include "render_harness.h"

namespace corral::render_test {
namespace {

namespace ct = content;

float luminanceOf(Rgb c) {
  return ct::luminance({static_cast<float>(c.r) / 255.0f, static_cast<float>(c.g) / 255.0f,
                        static_cast<float>(c.b) / 255.0f, 1});
}

TEST(HostileRender, EveryThemesHostileBodyStandsOutFromItsGround) {
  RenderHarness h;
  ASSERT_TRUE(h.ok());
  std::vector<GameObject*> hostiles;
  std::vector<MeshRenderer*> meshes;
  Environment* env = nullptr;
  MeshRenderer* ground = nullptr;
  // The collector's start of a stage, the camera where the game puts it, and hostile bodies
  // near the collector and at the stage's far end (as far as bodies lie).
  const float startZ = -6.16f + ct::kStartOffset;
  h.engine().scenes().spawn([&](Engine& e) {
    env = &e.scenes().createObject("Environment").addComponent<Environment>();
    GameObject& g = e.scenes().createObject("Ground");
    g.setPosition({ct::kXMid, -0.5f, startZ + 8});
    ground = &g.addComponent<MeshRenderer>();
    ground->setSize({7.36f, 1.0f, 34});
    for (float dz : {3.0f, 10.5f}) {
      GameObject& o = e.scenes().createObject("Hostile");
      o.setPosition({ct::kXMid, ct::kHostileSize * 0.5f, startZ + dz});
      auto& m = o.addComponent<MeshRenderer>();
      m.setSize({ct::kHostileSize, ct::kHostileSize, ct::kHostileSize});
      meshes.push_back(&m);
    }
    GameObject& cam = e.scenes().createObject("Camera");
    cam.setPosition(Vec3{ct::kXMid, ct::kCollectorY, startZ} + ct::kCameraOffset);
    cam.setRotation(Quat::euler(ct::kCameraPitch, 0, 0));
    cam.addComponent<Camera>();
  });
  std::printf("theme     hostile : ground (near, far)\n");
  for (int t = 0; t < ct::kThemeCount; ++t) {
    const ct::Theme& th = ct::theme(static_cast<ct::ThemeId>(t));
    SCOPED_TRACE(std::string(th.name));
    env->look = th.look;
    ground->color = th.ground;
    for (MeshRenderer* m : meshes) {
      m->color = th.hostile;
      m->visible = false;
    }
    h.run();
    std::vector<Rgb> bare;
    for (int y = 0; y < h.height(); ++y)
      for (int x = 0; x < h.width(); ++x) bare.push_back(h.at(x, y));
    float worst = 1e9f;
    std::string figures;
    for (MeshRenderer* m : meshes) {
      for (MeshRenderer* other : meshes) other->visible = other == m;
      h.run();
      // The body's pixels: where it changed the picture, its blended edge left out.
      double body = 0, behind = 0;
      int n = 0;
      for (int y = 0; y < h.height(); ++y)
        for (int x = 0; x < h.width(); ++x) {
          const Rgb a = h.at(x, y), b = bare[static_cast<std::size_t>(y * h.width() + x)];
          if (std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) < 24)
            continue;
          body += luminanceOf(a);
          behind += luminanceOf(b);
          ++n;
        }
      ASSERT_GT(n, 50) << "the hostile body is drawn";
      const float lb = static_cast<float>(body / n), lg = static_cast<float>(behind / n);
      const float ratio = (std::max(lb, lg) + 0.05f) / (std::min(lb, lg) + 0.05f);
      EXPECT_GE(ratio, ct::kMinContrast) << "at " << m->gameObject().position().z;
      worst = std::min(worst, ratio);
      figures += " " + std::to_string(ratio).substr(0, 5);
    }
    std::printf("%-8s  %5.2f : 1  (%s )\n", std::string(th.name).c_str(), worst, figures.c_str());
    if (th.name == "night") {  // the darkest ground, kept for a person to look at
      for (MeshRenderer* m : meshes) m->visible = true;
      h.run();
      h.save("hostile_night");
    }
  }
}

}  // namespace
}  // namespace corral::render_test
