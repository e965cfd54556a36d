// Frame routines: first step inside the start call, one step per frame, several per object,
// routines started during the routine pass, and the end of routines whose owner goes.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "platform/calls.h"
#include "platform/frame_pool.h"
#include "platform/scene_registry.h"
#include "recorder.h"

namespace corral::test {
namespace {

// Loads a scene with one Rec on A and one on B, then runs a zero-length frame and drops what was
// logged, so each test sees only the notes it causes itself.
class RoutineTest : public ::testing::Test {
 public:
  void SetUp() override {
    e.scenes().setScenes({{"S", [](Engine& en) {
                             addRec(en, "A");
                             addRec(en, "B");
                           }}});
    e.loadSceneNow(0);
    a = e.scenes().find("A")->getComponent<Rec>();
    b = e.scenes().find("B")->getComponent<Rec>();
    e.frame(0);
    rec.take();
  }
  /// The routine steps logged by the next frame.
  Log stepsOfFrame() {
    e.frame(0.02f);
    Log out;
    // "step" matches both "A:step1" and "steps-ended". Notes left from before the frame would be
    // counted too, so tests take the log after starting a routine.
    for (const std::string& s : rec.take())
      if (s.find("step") != std::string::npos) out.push_back(s);
    return out;
  }

  // Declared before the engine and so destroyed after it: components that go down with the engine
  // still find a valid Rec::log.
  RecLogScope rec;
  Engine e;
  Rec* a = nullptr;
  Rec* b = nullptr;
};

TEST_F(RoutineTest, FirstStepInsideTheStartCallThenOnePerFrame) {
  EXPECT_TRUE(e.calls().startRoutine(a, "Steps"));
  EXPECT_EQ(rec.take(), (Log{"A:step0"}));
  EXPECT_EQ(e.calls().runningRoutines(), 1u);
  EXPECT_EQ(stepsOfFrame(), (Log{"A:step1"}));
  EXPECT_EQ(stepsOfFrame(), (Log{"A:step2"}));
  // step2 left the routine suspended, so it takes a third frame to leave the loop and destroy the
  // guard.
  EXPECT_EQ(stepsOfFrame(), (Log{"steps-ended"}));
  EXPECT_EQ(e.calls().runningRoutines(), 0u);
  EXPECT_EQ(stepsOfFrame(), Log{});
}

TEST_F(RoutineTest, SeveralOnOneObjectStepInTheOrderStarted) {
  e.calls().startRoutine(b, "Steps");
  e.calls().startRoutine(a, "Steps");
  e.frame(0.02f);
  e.calls().startRoutine(a, "Steps");  // a second instance of the same routine, a frame later
  rec.take();
  // The first two routines have had step0 and step1, the late one only step0; each goes on from
  // its own place.
  EXPECT_EQ(stepsOfFrame(), (Log{"B:step2", "A:step2", "A:step1"}));
  EXPECT_EQ(stepsOfFrame(), (Log{"steps-ended", "steps-ended", "A:step2"}));
  EXPECT_EQ(e.calls().runningRoutines(), 1u);
}

TEST_F(RoutineTest, StartedDuringTheRoutinePassWaitsForTheNextFrame) {
  // A's first frame step starts B's routine by name: B's first step runs inside that call,
  // and B is not stepped again in the same pass.
  a->onStep = [this](Rec&, int i) {
    if (i == 1) e.calls().startRoutine(b, "Steps");
  };
  e.calls().startRoutine(a, "Steps");
  rec.take();
  EXPECT_EQ(stepsOfFrame(), (Log{"A:step1", "B:step0"}));
  EXPECT_EQ(stepsOfFrame(), (Log{"A:step2", "B:step1"}));
}

TEST_F(RoutineTest, StartedByADelayedCall) {
  // The 0.01 s delay runs out within the first 0.02 s frame, which must show step0 alone: a
  // routine started this way is not stepped again in that frame.
  e.calls().invoke(a, "Steps", 0.01f);
  EXPECT_EQ(stepsOfFrame(), (Log{"A:step0"}));
  EXPECT_EQ(stepsOfFrame(), (Log{"A:step1"}));
}

TEST_F(RoutineTest, EndsWhenItsOwnerGoesBeforeTheOwnerIsFreed) {
  struct Case {
    const char* what;
    // Either removes A at once or sets a hook that does so during the routine pass.
    std::function<void(RoutineTest&)> remove;
    Log stepsOfA;
  };
  const Case cases[] = {
      {"object destroyed between frames",
       [](RoutineTest& t) { t.e.scenes().destroy(t.a->gameObject()); },
       {"A:step0"}},
      {"object destroyed by another routine earlier in the same pass",
       [](RoutineTest& t) {
         // B was started first, so its step1 runs before A's turn and A never gets past step0.
         t.b->onStep = [&t](Rec&, int i) {
           if (i == 1) t.e.scenes().destroy(t.a->gameObject());
         };
       },
       {"A:step0"}},
      {"object destroyed by its own routine",
       [](RoutineTest& t) {
         // Rec notes a step before it calls the hook, so A:step1 is still logged, and step2 never
         // comes.
         t.a->onStep = [&t](Rec&, int i) {
           if (i == 1) t.e.scenes().destroy(t.a->gameObject());
         };
       },
       {"A:step0", "A:step1"}},
      {"scene reloaded", [](RoutineTest& t) { t.e.scenes().load(0); }, {"A:step0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh load gives new Recs with empty hooks, so a hook set by one row cannot act in the
    // next.
    e.loadSceneNow(0);
    a = e.scenes().find("A")->getComponent<Rec>();
    b = e.scenes().find("B")->getComponent<Rec>();
    e.frame(0);
    const std::size_t framesBefore = FramePool::live();
    e.calls().startRoutine(b, "Steps");
    e.calls().startRoutine(a, "Steps");
    c.remove(*this);
    e.frame(0.02f);
    e.frame(0.02f);
    Log log = rec.take();
    Log stepsOfA;
    std::copy_if(log.begin(), log.end(), std::back_inserter(stepsOfA),
                 [](const std::string& s) { return s.rfind("A:step", 0) == 0; });
    EXPECT_EQ(stepsOfA, c.stepsOfA);
    // The routine's locals are destroyed while the owner still exists.
    EXPECT_EQ(std::count(log.begin(), log.end(), "steps-ended-after-free"), 0);
    // At least one, not exactly one: B's routine may end as well, as when the scene is reloaded.
    EXPECT_GE(std::count(log.begin(), log.end(), "steps-ended"), 1);
    // Only routines still running may hold a pool frame. In the first row that is B's, suspended
    // after step2, so the count is one above the start.
    EXPECT_EQ(FramePool::live(), framesBefore + e.calls().runningRoutines());
  }
}

// Three refusals: an empty reference, an operation that is no routine, and a component whose
// object was just destroyed, with no frame run in between.
TEST_F(RoutineTest, RefusedOnEmptyOrRemovedTargetsAndOnPlainOperations) {
  testing::internal::CaptureStderr();
  EXPECT_FALSE(e.calls().startRoutine(ComponentRef{}, "Steps"));
  EXPECT_FALSE(e.calls().startRoutine(a, "Ping"));
  e.scenes().destroy(b->gameObject());
  EXPECT_FALSE(e.calls().startRoutine(b, "Steps"));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("'Ping' of Rec is not a routine"), std::string::npos) << err;
  EXPECT_EQ(e.calls().runningRoutines(), 0u);
  // An empty log shows that Ping was not run as a plain call instead, and that destroy() has not
  // yet called B's onDisable or onDestroy.
  EXPECT_EQ(rec.take(), Log{});
}

}  // namespace
}  // namespace corral::test
