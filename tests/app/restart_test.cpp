// A loss and the restart from the game-over window, with the real scenes and physics and a
// scripted finger: the built-in player is too careful to lose.
#include <gtest/gtest.h>

#include <cmath>

#include "content/game_scenes.h"
#include "content/scene_names.h"
#include "platform/bullet/bullet_physics.h"
#include "platform/engine.h"
#include "platform/events.h"
#include "platform/game_object.h"
#include "platform/headless/recording.h"
#include "platform/scene_registry.h"
#include "platform/ui.h"
#include "platform/ui_router.h"

namespace corral {
namespace {

// Counts scene loads. The test's own load and the one the Restart button triggers must bring the
// count to exactly 2.
struct Loads final : EventSink {
  int count = 0;
  void onEvent(double, std::uint64_t, const Event& e) override {
    count += e.kind == EventKind::SceneLoad;
  }
};

bool shown(Engine& e, const char* name) {
  GameObject* o = e.scenes().find(name);
  auto* img = o ? o->getComponent<Image>() : nullptr;
  return img && img->shown();
}

// Press and release go into separate frames, so the UI handles each in turn. A failed ASSERT
// leaves only this helper, not the test that called it.
void tapAt(Engine& e, const char* name) {
  GameObject* o = e.scenes().find(name);
  ASSERT_NE(o, nullptr);
  Vec2 at = o->getComponent<RectTransform>()->screenRect(e.ui().input().screenSize()).center();
  e.ui().input().touchDown(0, at);
  e.frame(1.0f / 60.0f);
  e.ui().input().touchUp(0, at);
  e.frame(1.0f / 60.0f);
}

TEST(Restart, GameOverWindowRestartsTheLevel) {
  BulletPhysics physics;
  RecordingLog log;
  RecordingDevice device;
  Loads loads;
  Engine e(Services{.log = &log, .device = &device, .physics = &physics, .events = &loads});
  e.scenes().setScenes(content::gameScenes());
  ASSERT_TRUE(e.loadSceneNow(2));
  e.frame(1.0f / 60.0f);

  // Drag the collector straight onto the nearest hostile body.
  GameObject* hostile = nullptr;
  const Vec3 start = e.scenes().find(content::kCollector)->position();
  // Nearest is judged by z alone: the tagged body with the smallest z wins.
  for (GameObject* o : e.scenes().objects())
    if (o->compareTag(kEnemyTag) && (!hostile || o->position().z < hostile->position().z))
      hostile = o;
  ASSERT_NE(hostile, nullptr);
  const Vec3 target = hostile->position();
  const ObjectRef hostileRef = hostile;  // the body is freed once caught: check by handle
  Vec2 finger{360, 300};
  e.ui().input().touchDown(0, finger);
  e.frame(1.0f / 60.0f);
  // Gives up after 600 frames, ten seconds of game time, so a catch that never happens fails the
  // assertion below instead of looping forever.
  for (int i = 0; i < 600 && !shown(e, "Restart"); ++i) {
    Vec3 c = e.scenes().find(content::kCollector)->position();
    // The offset is taken afresh from the collector's real position each frame, at 0.02 world
    // units per screen unit. One unit away gives 50, which the cap below cuts to 15 per frame.
    Vec2 d{(target.x - c.x) / 0.02f, (target.z - c.z) / 0.02f};
    float len = std::hypot(d.x, d.y);
    if (len > 15) d = d * (15 / len);
    // Once the body is caught the finger rests, and frames keep running until the window appears.
    if (GameObject* h = e.scenes().resolve(hostileRef); h && !h->removed()) {
      finger += d;
      e.ui().input().touchMove(0, finger);
    }
    e.frame(1.0f / 60.0f);
  }
  ASSERT_TRUE(shown(e, "Restart"));
  EXPECT_TRUE(shown(e, "GameOverBackGround"));
  EXPECT_FALSE(shown(e, "LevelCompleteBackGround"));
  EXPECT_EQ(device.vibrations, 1);
  // The drag must end first, because tapAt presses with the same finger 0.
  e.ui().input().touchUp(0, finger);
  e.frame(1.0f / 60.0f);

  tapAt(e, "Restart");
  e.frame(1.0f / 60.0f);
  EXPECT_EQ(loads.count, 2);
  EXPECT_EQ(e.scenes().activeIndex(), 2);
  GameObject* col = e.scenes().find(content::kCollector);
  ASSERT_NE(col, nullptr);
  // Compared with the position saved before the drag, so a restart that left the collector where
  // it lost would fail.
  EXPECT_EQ(col->position(), start);
  EXPECT_FALSE(shown(e, "Restart"));
  EXPECT_TRUE(shown(e, "progress1"));
  EXPECT_FALSE(shown(e, "progress2"));
}

}  // namespace
}  // namespace corral
