#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "level/destroyer.h"
#include "level/move_game_object.h"
#include "level_fixture.h"
#include "platform/calls.h"
#include "platform/game_clock.h"
#include "platform/scene_registry.h"
#include "platform/ui_router.h"

namespace corral::test {
namespace {

// One fixed step per frame of 1/8 s: a drag of 8 pixels moves one unit.
class SteeringTest : public LevelTest {
 protected:
  void place(Vec3 p) { collector().setPosition(p); }
  Vec3 at() { return collector().position(); }

  /// Finger 0 drags by (dx, dy) pixels in one frame; it goes down first if it is up.
  void drag(float dx, float dy) {
    if (!down_) {
      e.ui().input().touchDown(0, finger_);
      e.frame(kDt);
      down_ = true;
    }
    finger_ = finger_ + Vec2{dx, dy};
    e.ui().input().touchMove(0, finger_);
    e.frame(kDt);
  }

  void lift() {
    e.ui().input().touchUp(0, finger_);
    e.frame(kDt);
    e.frame(kDt);
    down_ = false;
  }

  Vec2 finger_{360, 640};
  bool down_ = false;
};

TEST_F(SteeringTest, DragMovesTheCollectorInItsOwnAxes) {
  play(4);
  place({0, 0.5f, 0});
  drag(8, 16);
  EXPECT_EQ(at(), (Vec3{1, 0.5f, 2}));
  drag(-4, -8);
  EXPECT_EQ(at(), (Vec3{0.5f, 0.5f, 1}));

  // Turned a quarter about the vertical: screen x drives its own x, which is world -z.
  collector().setRotation(Quat::euler(0, 90, 0));
  drag(8, 0);
  EXPECT_NEAR(at().x, 0.5f, 1e-5f);
  EXPECT_NEAR(at().z, 0.0f, 1e-5f);
  EXPECT_EQ(at().y, 0.5f);
}

TEST_F(SteeringTest, ClampsIntoTheCorridorOnExactBounds) {
  struct Case {
    Vec3 from;
    Vec2 drag;
    Vec3 to;
  };
  for (Case c :
       {Case{{0, 0, 0}, {1e5f, 0}, {2.7f, 0, 0}}, Case{{0, 0, 0}, {-1e5f, 0}, {-2.87f, 0, 0}},
        Case{{0, 0, 0}, {0, 1e5f}, {0, 0, 6.16f}}, Case{{0, 0, 0}, {0, -1e5f}, {0, 0, -6.16f}},
        // Outside when the moving touch comes: on the nearest bound in that step.
        Case{{10, 1, 50}, {0, 8}, {2.7f, 1, 6.16f}},
        Case{{-10, 1, -50}, {0, -8}, {-2.87f, 1, -6.16f}}}) {
    play(6);
    place(c.from);
    drag(c.drag.x, c.drag.y);
    EXPECT_EQ(at(), c.to) << c.from.x << " " << c.from.z;
  }
}

TEST_F(SteeringTest, NothingHappensWithoutAMovingTouchZero) {
  const Vec3 outside{10, 0, 50};
  play(2);
  place(outside);
  DestroyerLevel2::level = 1;

  run(0.5f);  // no touch
  e.ui().input().touchDown(0, {100, 100});
  run(0.5f);  // touch 0 down and still
  e.ui().input().touchDown(1, {500, 500});
  e.frame(kDt);
  e.ui().input().touchMove(1, {600, 700});  // only the second finger moves
  run(0.5f);
  e.ui().input().touchMove(0, {100, 100});  // a move event back to where it is: no drag
  run(0.5f);

  EXPECT_EQ(at(), outside);
  EXPECT_EQ(DestroyerLevel2::level, 1);
}

// Each consumed signal moves the corridor one stage on (17 beyond the old end, 12.35 long);
// a signal of 2 still moves it once. Level 1 leaves -1 behind, the others 0.
TEST_F(SteeringTest, CorridorShiftsOneStagePerConsumedSignal) {
  const float starts[] = {23.16f, 52.51f, 81.86f};
  const float ends[] = {35.51f, 64.86f, 94.21f};
  for (int n : {1, 2, 20}) {
    SCOPED_TRACE(n);
    play(n);
    std::int32_t& signal = stageSignal(n);
    for (int k = 0; k < 3; ++k) {
      signal = k == 1 ? 2 : 1;
      drag(0, 1e6f);
      EXPECT_NEAR(at().z, ends[k], 1e-4f);
      EXPECT_EQ(signal, n == 1 ? -1 : 0);
      drag(0, -1e6f);
      EXPECT_NEAR(at().z, starts[k], 1e-4f);
    }
    // A signal at or below 0 moves nothing.
    signal = n == 1 ? -1 : 0;
    drag(0, 1e6f);
    EXPECT_NEAR(at().z, ends[2], 1e-4f);
    lift();
  }
}

// Every pixel of drag reaches exactly one fixed step, however frames and steps interleave.
TEST_F(SteeringTest, DragAccumulatesBetweenFixedSteps) {
  e.clock().time().fixedDeltaTime = 0.02f;
  play(3);
  place({0, 0, 0});
  e.ui().input().touchDown(0, finger_);
  e.frame(1.0f / 60);
  for (int i = 0; i < 60; ++i) {
    finger_ = finger_ + Vec2{1, 0};
    e.ui().input().touchMove(0, finger_);
    e.frame(1.0f / 60);
  }
  for (int i = 0; i < 3; ++i) e.frame(1.0f / 60);  // a drag left over waits for a step
  EXPECT_NEAR(at().x, 60 * 0.02f, 1e-4f);
}

// The signal outlives the scene; every visit of a level must start as the first did.
TEST_F(SteeringTest, SecondVisitOfLevelOnePlaysLikeTheFirst) {
  for (int visit = 1; visit <= 2; ++visit) {
    SCOPED_TRACE(visit);
    play(1);
    EXPECT_EQ(Destroyer::level, 0);
    catchUpTo(43);
    place({0, 0, 24});  // where the ground change carries the collector
    drag(0, 8);
    EXPECT_NEAR(at().z, 25.0f, 1e-4f);  // inside stage 2's corridor, not pulled back
    EXPECT_EQ(Destroyer::level, -1);
    lift();
    catchUpTo(83);
    // Level 20's next level is level 1 again ("Scene1").
    play(20);
    e.calls().call(controller(), "LoadNextLevel");
    e.frame(kDt);
    ASSERT_EQ(e.scenes().activeIndex(), 1);
  }
}

TEST_F(SteeringTest, SignalIsPerClassAndZeroAtEachCreation) {
  stageSignal(2) = 2;  // left over from an earlier visit of level 2
  stageSignal(5) = 1;
  play(1);
  catchUpTo(43);
  EXPECT_EQ(stageSignal(1), 1);
  EXPECT_EQ(stageSignal(2), 2);  // untouched by level 1
  EXPECT_EQ(stageSignal(5), 1);

  play(2);
  EXPECT_EQ(stageSignal(2), 0);
  place({0, 0, 0});
  drag(0, 8);  // the first touch of the visit does not throw the collector ahead
  EXPECT_NEAR(at().z, 1.0f, 1e-5f);

  catchUpTo(84);
  e.calls().call(controller(), "RestartGame");
  e.frame(kDt);
  EXPECT_EQ(stageSignal(2), 0);
  EXPECT_EQ(controller().count(), 0);
  EXPECT_THAT(shownProgress(), ::testing::ElementsAre("progress1"));
}

}  // namespace
}  // namespace corral::test
