// The camera shake: a seeded random walk of many small steps per frame, undone at the stop.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/calls.h"
#include "platform/game_clock.h"
#include "platform/scene_registry.h"
#include "transitions/camera_shake_script.h"
#include "transitions_fixture.h"

namespace corral::test {
namespace {

class CameraShake : public Stage {
 protected:
  CameraShake() {
    camera = &place("Camera", kHome);
    camera->addComponent<Camera>();
    shaker = &place("CameraShaker", {}).addComponent<CameraShakeScript>();
    shaker->mainCamera = camera->getComponent<Camera>();
    trace.watched = camera;
    begin();
  }
  bool shake() { return e.calls().call(*shaker, "ShakeIt"); }
  /// Runs a frame; returns how many shake steps ran in it.
  int frameSteps() {
    trace.entries.clear();
    e.frame(kFrame);
    int n = 0;
    for (const auto& en : trace.entries) n += en.op == "StartCameraShaking";
    return n;
  }

  static constexpr Vec3 kHome{1, 2, 3};
  GameObject* camera = nullptr;
  CameraShakeScript* shaker = nullptr;
};

TEST_F(CameraShake,
       StepsAtMostTheMagnitudeOnXAndYCatchingUpWithinFramesThenReturnsHomeAfterOneSecond) {
  const double began = e.clock().time().time;
  ASSERT_TRUE(shake());
  const float m = shaker->shakeMagnitude;
  std::vector<Vec3> path;  // the camera before each step, and before the stop
  std::vector<int> perFrame;
  double stoppedAt = -1;
  for (int f = 0; f < 5; ++f) {
    trace.entries.clear();
    e.frame(kFrame);
    int steps = 0;
    for (const auto& en : trace.entries) {
      path.push_back(en.watchedBefore);
      if (en.op == "StartCameraShaking") ++steps;
      if (en.op == "StopCameraShaking") stoppedAt = en.time;
    }
    perFrame.push_back(steps);
  }
  // 0.005 s steps from the call's time on, as many per frame as fell due.
  EXPECT_EQ(perFrame, (std::vector<int>{51, 50, 50, 50, 0}));
  EXPECT_DOUBLE_EQ(stoppedAt, began + 1.0);
  int left = 0, right = 0, down = 0, up = 0;
  for (std::size_t i = 1; i < path.size(); ++i) {
    const Vec3 d = path[i] - path[i - 1];
    ASSERT_LE(std::fabs(d.x), m * 1.0001f) << "step " << i;
    ASSERT_LE(std::fabs(d.y), m * 1.0001f) << "step " << i;
    ASSERT_EQ(path[i].z, kHome.z) << "step " << i;
    left += d.x<0, right += d.x> 0, down += d.y<0, up += d.y> 0;
  }
  EXPECT_GT(std::min({left, right, down, up}), 50);  // offsets spread both ways on both axes
  EXPECT_EQ(camera->position(), kHome);
  EXPECT_EQ(shaker->cameraInitialPos(), kHome);
  EXPECT_EQ(e.calls().pendingCalls(), 0u);
}

TEST_F(CameraShake, StepsFollowTheEnginesGeneratorXFirstThenY) {
  // The defaults typed out, not read from the component: a changed default shows here.
  EXPECT_EQ(shaker->shakeMagnitude, 0.05f);
  EXPECT_EQ(shaker->shakeTime, 1.0f);
  shake();
  e.frame(kFrame);   // 51 steps
  Random replay(7);  // the fixture's seed; nothing else drew from it
  Vec3 want = kHome;
  const float m = 0.05f;
  for (int i = 0; i < 51; ++i) {
    const float r1 = replay.value();
    const float r2 = replay.value();
    want = {want.x + (r1 * m * 2.0f - m), want.y + (r2 * m * 2.0f - m), want.z};
  }
  EXPECT_EQ(camera->position(), want);
}

TEST_F(CameraShake, ASecondShakeItDoublesTheStepsAndTheFirstStopEndsBothOnTheSecondStartingPoint) {
  shake();
  e.frame(kFrame);
  const Vec3 wandered = camera->position();
  ASSERT_NE(wandered, kHome);
  shake();
  EXPECT_EQ(shaker->cameraInitialPos(), wandered);
  EXPECT_EQ(frameSteps(), 50 + 51);
  EXPECT_EQ(frameSteps(), 50 + 50);
  EXPECT_EQ(frameSteps(), 50 + 50);  // the first stop comes at the end of this frame
  EXPECT_EQ(camera->position(), wandered);
  EXPECT_EQ(frameSteps(), 0);  // the second stop: no steps left to cancel, same place again
  EXPECT_EQ(camera->position(), wandered);
  EXPECT_EQ(e.calls().pendingCalls(), 0u);
}

TEST_F(CameraShake, WithoutACameraShakeItDoesNothing) {
  struct Row {
    const char* name;
    bool removeCamera;
  };
  for (const Row r : {Row{"camera object removed", true}, Row{"unset", false}}) {
    if (r.removeCamera) {
      e.scenes().destroy(*camera);
    } else {
      shaker->mainCamera = {};
    }
    e.frame(kFrame);
    EXPECT_TRUE(shake()) << r.name;
    EXPECT_EQ(e.calls().pendingCalls(), 0u) << r.name;
    EXPECT_EQ(frameSteps(), 0) << r.name;
  }
}

TEST(CameraShakeSeed, TheSameSeedGivesTheSameShake) {
  auto shakeWith = [](std::uint64_t seed) {
    Engine e({}, seed);
    e.scenes().setScenes({{"Stage", [](Engine&) {}}});
    e.loadSceneNow(0);
    GameObject& cam = e.scenes().createObject("Camera");
    auto& shaker = e.scenes().createObject("CameraShaker").addComponent<CameraShakeScript>();
    shaker.mainCamera = cam.addComponent<Camera>();
    e.frame(kFrame);
    e.calls().call(shaker, "ShakeIt");
    e.frame(kFrame);
    return cam.position();
  };
  EXPECT_EQ(shakeWith(11), shakeWith(11));
  EXPECT_NE(shakeWith(11), shakeWith(12));
}

}  // namespace
}  // namespace corral::test
