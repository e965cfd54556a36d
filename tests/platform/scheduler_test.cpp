// Delayed and repeating calls by name: due order, ties, delay 0, catch-up, cancel, and
// calls whose target went away.

#include <gtest/gtest.h>

#include "platform/calls.h"
#include "platform/game_clock.h"
#include "platform/scene_registry.h"
#include "recorder.h"

namespace corral::test {
namespace {

class SchedulerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    e.scenes().setScenes({{"S", [](Engine& en) {
                             addRec(en, "A");
                             addRec(en, "B");
                           }}});
    e.loadSceneNow(0);
    a = e.scenes().find("A")->getComponent<Rec>();
    b = e.scenes().find("B")->getComponent<Rec>();
    e.frame(0);  // starts
  }
  /// The calls logged by the next frame (steps other than calls filtered out).
  Log callsOfFrame(float dt) {
    rec.take();
    e.frame(dt);
    Log out;
    auto endsWith = [](const std::string& s, const std::string& tail) {
      return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
    };
    for (const std::string& s : rec.take())
      if (!endsWith(s, ":fixed") && !endsWith(s, ":update")) out.push_back(s);
    return out;
  }

  RecLogScope rec;
  Engine e;
  Rec* a = nullptr;
  Rec* b = nullptr;
};

TEST_F(SchedulerTest, DueOrderThenOrderMade) {
  e.calls().invoke(a, "Pong", 0.25f);
  e.calls().invoke(b, "Ping", 0.25f);  // ties with A's Pong: made later, runs later
  e.calls().invoke(a, "Ping", 0.125f);
  e.calls().invoke(b, "Pong", 0.5f);
  EXPECT_EQ(callsOfFrame(0.1f), Log{});
  EXPECT_EQ(callsOfFrame(0.15f), (Log{"A:Ping", "A:Pong", "B:Ping"}));
  EXPECT_EQ(callsOfFrame(0.25f), (Log{"B:Pong"}));
  EXPECT_EQ(e.calls().pendingCalls(), 0u);
}

TEST_F(SchedulerTest, DelayZeroRunsLaterInTheSameFrameNeverInsideTheCaller) {
  // From update, and from inside a running call: both after the caller returns.
  a->onUpdate = [this](Rec& r) {
    e.calls().invoke(ComponentRef(&r), "Hook", 0);
    r.note("update-returns");
  };
  a->onCall = [this](Rec& r) {
    a->onUpdate = nullptr;
    e.calls().invoke(ComponentRef(&r), "Ping", 0);
    e.calls().invoke(b, "Pong", -1.0f);  // a negative delay is a delay of 0
    r.note("call-returns");
  };
  EXPECT_EQ(callsOfFrame(0.02f),
            (Log{"A:update-returns", "A:Hook", "A:call-returns", "A:Ping", "B:Pong"}));
}

TEST_F(SchedulerTest, RepeatingCallsCatchUpInDueOrder) {
  struct Case {
    const char* what;
    float firstDelay, interval;
    std::vector<float> frames;
    std::vector<int> runsPerFrame;
  };
  const Case cases[] = {
      {"interval longer than a frame", 0.0f, 0.5f, {0.25f, 0.25f, 0.25f, 0.25f}, {1, 1, 0, 1}},
      {"interval shorter than a frame catches up", 0.0f, 0.125f, {0.25f, 0.25f}, {3, 2}},
      {"first delay, then the interval", 0.3f, 0.125f, {0.25f, 0.25f, 0.25f}, {0, 2, 2}},
      {"a stall is capped, then caught up to the capped clock", 0.0f, 0.0625f, {10.0f}, {6}},
  };
  for (const Case& c : cases) {
    e.calls().cancel(a, "Ping");
    callsOfFrame(0);
    const double t0 = e.clock().time().time;
    e.calls().invokeRepeating(a, "Ping", c.firstDelay, c.interval);
    for (std::size_t i = 0; i < c.frames.size(); ++i) {
      Log calls = callsOfFrame(c.frames[i]);
      EXPECT_EQ(static_cast<int>(calls.size()), c.runsPerFrame[i])
          << c.what << ", frame " << i << " (clock " << e.clock().time().time - t0 << ")";
    }
  }
  // Catch-up runs interleave with other calls by due time; ties keep the order made.
  e.calls().cancel(a, "Ping");
  callsOfFrame(0);
  e.calls().invokeRepeating(a, "Ping", 0.0f, 0.125f);
  e.calls().invoke(b, "Pong", 0.1f);
  e.calls().invoke(b, "Ping", 0.25f);  // made after the repeating call: its 0.25 run goes first
  EXPECT_EQ(callsOfFrame(0.25f), (Log{"A:Ping", "B:Pong", "A:Ping", "A:Ping", "B:Ping"}));
}

TEST_F(SchedulerTest, CancelEndsEveryPendingCallOfThatNameOnThatComponentOnly) {
  e.calls().invokeRepeating(a, "Ping", 0.0f, 0.05f);
  e.calls().invoke(a, "Ping", 0.1f);
  e.calls().invoke(a, "Pong", 0.1f);
  e.calls().invoke(b, "Ping", 0.1f);
  e.calls().cancel(a, "Ping");
  EXPECT_EQ(e.calls().pendingCalls(), 2u);
  EXPECT_EQ(callsOfFrame(0.2f), (Log{"A:Pong", "B:Ping"}));
  // A repeating call may cancel itself from inside its own run.
  a->onCall = [this](Rec& r) { e.calls().cancel(ComponentRef(&r), "Hook"); };
  e.calls().invokeRepeating(a, "Hook", 0.0f, 0.01f);
  EXPECT_EQ(callsOfFrame(0.2f), (Log{"A:Hook"}));
  EXPECT_EQ(e.calls().pendingCalls(), 0u);
}

TEST_F(SchedulerTest, CallsOnRemovedTargetsNeverRunAndDoNotLinger) {
  e.calls().invoke(a, "Ping", 0.1f);
  e.calls().invokeRepeating(a, "Pong", 0.0f, 0.05f);
  e.calls().invoke(a, "Ping", 1e6f);
  e.calls().invoke(b, "Ping", 0.1f);
  e.scenes().destroy(a->gameObject());
  rec.take();
  e.frame(0.2f);
  Log log = rec.take();
  EXPECT_EQ(std::count(log.begin(), log.end(), "A:Ping"), 0);
  EXPECT_EQ(std::count(log.begin(), log.end(), "A:Pong"), 0);
  EXPECT_EQ(std::count(log.begin(), log.end(), "B:Ping"), 1);
  EXPECT_EQ(e.calls().pendingCalls(), 0u);  // the far-off call ended with its target

  // A component created in the freed slot is not reached by a stale reference.
  ComponentRef stale = b;
  e.calls().invoke(b, "Ping", 0.3f);
  e.scenes().destroy(b->gameObject());
  e.frame(0.02f);
  e.scenes().spawn([](Engine& en) { addRec(en, "C"); });
  e.frame(1.0f);
  log = rec.take();
  EXPECT_EQ(std::count(log.begin(), log.end(), "C:Ping"), 0);
  EXPECT_FALSE(e.calls().call(stale, "Ping"));
  e.calls().invoke(stale, "Ping", 0);
  EXPECT_EQ(e.calls().pendingCalls(), 0u);
}

TEST_F(SchedulerTest, CallsScheduledDuringFixedStepsCountFromTheFrameClock) {
  a->onFixed = [this](Rec& r) {
    if (r.engine().clock().time().frameCount == 1)
      e.calls().invoke(ComponentRef(&r), "Ping", 0.03f);
  };
  // Frame of 0.06 s: three fixed steps, each schedules at frame clock + 0.03.
  EXPECT_EQ(callsOfFrame(0.06f), Log{});
  a->onFixed = nullptr;
  EXPECT_EQ(callsOfFrame(0.03f), (Log{"A:Ping", "A:Ping", "A:Ping"}));
}

}  // namespace
}  // namespace corral::test
