// What the player sees: the built-in player's runs, looked at through the level's camera.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/session.h"
#include "platform/audio_source.h"
#include "platform/scene_registry.h"

namespace corral {
namespace {

// Where a point lies on a 720 x 1280 portrait screen, -1..1 both ways (y up).
Vec2 onScreen(const GameObject& cam, float fovDegrees, Vec3 p) {
  Quat q = cam.rotation();
  Vec3 d = p - cam.position();
  float fwd = dot(d, q.rotate({0, 0, 1}));
  float t = std::tan(fovDegrees * 0.5f * 3.14159265f / 180.0f);
  return {dot(d, q.rotate({1, 0, 0})) / (fwd * t * (720.0f / 1280.0f)),
          dot(d, q.rotate({0, 1, 0})) / (fwd * t)};
}

// Through every stage transition the collector stays in view, clear of the screen's edges and
// of the strip of the HUD along the top, however the camera and the collector glide.
TEST(View, TheCollectorStaysOnScreenThroughEveryTransition) {
  for (int level : {1, 3, 4}) {
    SCOPED_TRACE("level " + std::to_string(level));
    Options o;
    o.headless = true;
    o.autoplay = true;
    o.level = level;
    o.levels = 1;
    o.seconds = 600;
    o.dataDir = (std::filesystem::temp_directory_path() / "corral-view-test").string();
    std::filesystem::remove_all(o.dataDir);
    Session s(o);
    RecordingLog log;
    s.logSink = &log;
    ASSERT_TRUE(s.start());
    float lowest = 1, highest = -1, widest = 0;
    while (!s.done()) {
      s.frame(1.0f / 60.0f);
      const GameObject* col = s.engine->scenes().find("Collector");
      const GameObject* cam = s.engine->scenes().find("Camera");
      ASSERT_TRUE(col && cam);
      Vec2 p = onScreen(*cam, cam->getComponent<Camera>()->fieldOfView, col->position());
      lowest = std::min(lowest, p.y);
      highest = std::max(highest, p.y);
      widest = std::max(widest, std::fabs(p.x));
    }
    EXPECT_EQ(s.finish(), 0);
    EXPECT_GT(lowest, -0.8f);  // its body, half a unit wide, well above the bottom edge
    EXPECT_LT(highest, 0.8f);  // below the HUD strip
    EXPECT_LT(widest, 0.85f);
  }
}

}  // namespace
}  // namespace corral
