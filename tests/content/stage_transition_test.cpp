// A stage transition with a finger moving all the way through it, at slow frame rates and
// across a stall: the steering clamps the collector into the new corridor on every fixed
// step, so any frame in which no timed move writes the collector back, and the clamp after
// a move that stops short of its target, would show as a jump forward.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "content/game_scenes.h"
#include "content/level_layout.h"
#include "content/level_scene.h"
#include "content/scene_names.h"
#include "level/level_controller.h"
#include "level/level_table.h"
#include "platform/behaviour.h"
#include "platform/bullet/bullet_physics.h"

namespace corral::content {
namespace {

/// Runs a hook in its next fixed step, once: bodies caught there are caught where the
/// physics reports them, in a fixed step before the frame's routines run.
class InFixedStep : public Behaviour<InFixedStep> {
 public:
  static std::string className() { return "InFixedStep"; }
  static void describe(ClassBuilder<InFixedStep>&) {}
  void fixedUpdate() override {
    if (hook) std::exchange(hook, nullptr)();
  }
  std::function<void()> hook;
};

struct Case {
  const char* name;
  float dt;                    // every frame's time
  float stallAt;               // seconds after the stage advance; below 0: no stall
  float stallTime;             // the one long frame
  bool fromGroundEnd = false;  // stallAt counts back from the ground change's end
};

std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.name; }

class StageTransition : public ::testing::TestWithParam<Case> {};

// The largest forward move of the collector in one frame, from the advance until it has
// been carried into the next corridor and steered there for a while.
TEST_P(StageTransition, NoFrameMovesTheCollectorFarForward) {
  const Case c = GetParam();
  BulletPhysics physics;
  Engine e(Services{.physics = &physics});
  e.setScenes(gameScenes());
  const int level = 3;
  ASSERT_TRUE(e.loadSceneNow(level));
  e.frame(c.dt);

  GameObject* col = e.find(kCollector);
  ASSERT_NE(col, nullptr);
  auto& ctrl = static_cast<LevelController&>(*col->getComponent(levelInfo(level).controllerClass));

  // A finger down and wiggling sideways: every fixed step sees it move, so the steering
  // clamps at each, and only the moves and the clamps carry the collector forward.
  Vec2 finger{360, 300};
  e.input().touchDown(0, finger);
  e.frame(c.dt);
  float side = 2;
  auto drag = [&] {
    finger.x += side;
    side = -side;
    e.input().touchMove(0, finger);
  };
  drag();
  e.frame(c.dt);

  // Stage 1's quota caught in one fixed step: the advance.
  std::vector<Collider*> stage1;
  for (GameObject* o : e.objects())
    if (o->compareTag(kFinishTag) && o->position().z <= corridor(1).zEnd)
      if (auto* k = o->getComponent<Collider>()) stage1.push_back(k);
  const int quota = levelInfo(level).stageThreshold(1);
  ASSERT_GE(static_cast<int>(stage1.size()), quota);
  InFixedStep* catcher = nullptr;
  e.spawn([&](Engine& en) { catcher = &en.createObject("Catcher").addComponent<InFixedStep>(); });
  catcher->hook = [&] {
    for (int i = 0; i < quota; ++i) ctrl.onTriggerEnter(*stage1[static_cast<std::size_t>(i)]);
  };
  while (ctrl.count() < quota) {
    drag();
    e.frame(c.dt);
  }

  const TransitionTiming timing;
  // The longest way a timed move may go in one frame: the glide from the far end of
  // corridor 1, the ground change from where the glide stands 2 s later into corridor 2.
  const float glideWay = corridor(1).zEnd + kGlideOffset - corridor(1).zStart;
  const float groundWay =
      corridor(2).zStart + kStartOffset - corridor(1).zStart - glideWay * 2.0f / timing.lerpTime;
  auto onPath = [&](float dt) {
    return std::max(glideWay / timing.lerpTime, groundWay / timing.groundTime) * dt;
  };
  const float stallAt = c.fromGroundEnd ? 2.0f + timing.groundTime - c.stallAt : c.stallAt;
  float since = 0;
  bool stalled = false;
  float z = col->position().z;
  while (since < 2.0f + timing.groundTime + 1.5f) {
    float dt = c.dt;
    if (c.stallAt >= 0 && !stalled && since >= stallAt) {
      dt = c.stallTime;
      stalled = true;
    }
    drag();
    e.frame(dt);
    since += dt;
    const float moved = col->position().z - z;
    z = col->position().z;
    // A timed move's own step in a frame this long may exceed a unit near the frame-time
    // cap; a frame whose last word was the steering's clamp (the collector on the corridor's
    // bound, where no timed move ends) may not.
    const bool clamped = z == corridor(2).zStart;
    const float allowed = clamped ? 1.0f : std::max(1.0f, onPath(dt) + 0.01f);
    EXPECT_LE(moved, allowed) << "at " << since << " s after the advance, frame " << dt << " s";
  }
  EXPECT_GE(col->position().z, corridor(2).zStart) << "carried into corridor 2";
  EXPECT_LE(col->position().z, corridor(2).zStart + kStartOffset);
}

// Stall moments around the ground change's start (2 s after the advance) and its end.
constexpr float kCap = 1.0f / 3.0f;
INSTANTIATE_TEST_SUITE_P(
    FrameTimes, StageTransition,
    ::testing::Values(Case{"dt60", 1.0f / 60.0f, -1, 0}, Case{"dt50ms", 0.05f, -1, 0},
                      Case{"dt60ms", 0.06f, -1, 0}, Case{"dt100ms", 0.1f, -1, 0},
                      Case{"dt125ms", 0.125f, -1, 0}, Case{"cap", kCap, -1, 0},
                      Case{"stall150msAt1_9", 1.0f / 60.0f, 1.9f, 0.15f},
                      Case{"stall150msAt2", 1.0f / 60.0f, 2.0f, 0.15f},
                      Case{"stall150msAt2_05", 1.0f / 60.0f, 2.05f, 0.15f},
                      Case{"stall150msAt2_1", 1.0f / 60.0f, 2.1f, 0.15f},
                      Case{"stall150msAtGroundEnd", 1.0f / 60.0f, 0.1f, 0.15f, true},
                      Case{"stallCapAt2", 1.0f / 60.0f, 2.0f, kCap},
                      Case{"stallCapAt2_2", 1.0f / 60.0f, 2.2f, kCap},
                      Case{"stallCapAt2_4", 1.0f / 60.0f, 2.4f, kCap},
                      Case{"stallCapAtGroundEnd", 1.0f / 60.0f, 0.2f, kCap, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corral::content
