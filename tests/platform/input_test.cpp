// Touches and keys: phases per frame, and touch 0's drag reaching fixed steps exactly once
// whether a frame holds no, one or several fixed steps.

#include <gtest/gtest.h>

#include <optional>

#include "platform/scene_registry.h"
#include "platform/ui_router.h"
#include "recorder.h"

namespace corral::test {
namespace {

std::string phaseName(TouchPhase p) {
  switch (p) {
    case TouchPhase::Began:
      return "began";
    case TouchPhase::Moved:
      return "moved";
    case TouchPhase::Stationary:
      return "stationary";
    case TouchPhase::Ended:
      return "ended";
    case TouchPhase::Canceled:
      return "canceled";
  }
  return "?";
}

TEST(InputPhases, OneFingerThroughItsLife) {
  using Script = std::function<void(Input&)>;
  const Script none = [](Input&) {};
  const Script down = [](Input& in) { in.touchDown(0, {10, 10}); };
  const Script move = [](Input& in) { in.touchMove(0, {15, 30}); };
  const Script up = [](Input& in) { in.touchUp(0, {15, 30}); };
  struct Case {
    const char* what;
    std::vector<Script> frames;
    std::vector<std::string> phases;  // touch 0 per frame, "-" for no touch
    int taps;
  };
  const Case cases[] = {
      {"down, move, hold, up",
       {down, move, none, up, none},
       {"began", "moved", "stationary", "ended", "-"},
       1},
      {"down and up within one frame",
       {[](Input& in) {
          in.touchDown(0, {1, 1});
          in.touchUp(0, {1, 1});
        },
        none, none},
       {"began", "ended", "-"},
       1},
      {"down and cancel within one frame",
       {[](Input& in) {
          in.touchDown(0, {1, 1});
          in.touchCancel(0);
        },
        none, none},
       {"began", "canceled", "-"},
       0},
      {"a last move and the up in one frame",
       {down,
        [](Input& in) {
          in.touchMove(0, {15, 30});
          in.touchUp(0, {15, 30});
        },
        none},
       {"began", "ended", "-"},
       1},
      {"cancelled while held",
       {down, [](Input& in) { in.touchCancel(0); }, none},
       {"began", "canceled", "-"},
       0},
      {"moves after the up are ignored",
       {down,
        [](Input& in) {
          in.touchUp(0, {15, 30});
          in.touchMove(0, {99, 99});
        },
        none},
       {"began", "ended", "-"},
       1},
  };
  for (const Case& c : cases) {
    Input in;
    int taps = 0;
    for (std::size_t f = 0; f < c.frames.size(); ++f) {
      c.frames[f](in);
      in.beginFrame();
      taps += static_cast<int>(in.taps().size());
      std::string got = in.touchCount() ? phaseName(in.getTouch(0).phase) : "-";
      EXPECT_EQ(got, c.phases[f]) << c.what << ", frame " << f;
    }
    EXPECT_EQ(taps, c.taps) << c.what;
  }
}

TEST(InputPhases, TheEndedTouchReportsWhereTheFingerLifted) {
  Input in;
  in.touchDown(0, {10, 10});
  in.beginFrame();
  in.touchMove(0, {15, 30});
  in.touchUp(0, {20, 40});
  in.beginFrame();
  Touch t = in.getTouch(0);
  EXPECT_EQ(t.phase, TouchPhase::Ended);
  EXPECT_EQ(t.position, (Vec2{20, 40}));
  EXPECT_EQ(t.deltaPosition, (Vec2{10, 30}));
  ASSERT_EQ(in.taps().size(), 1u);
  EXPECT_EQ(in.taps()[0].down, (Vec2{10, 10}));
  EXPECT_EQ(in.taps()[0].up, (Vec2{20, 40}));
}

TEST(InputKeys, DownForExactlyOneFrame) {
  Input in;
  in.keyDown(Key::Escape);
  EXPECT_FALSE(in.getKeyDown(Key::Escape));  // not before the frame samples it
  in.beginFrame();
  EXPECT_TRUE(in.getKeyDown(Key::Escape));
  in.beginFrame();
  EXPECT_FALSE(in.getKeyDown(Key::Escape));
}

// What each fixed step saw of touch 0: "moved <dy>" or the phase.
class FixedStepDrag : public ::testing::Test {
 protected:
  void SetUp() override {
    e.scenes().setScenes({{"S", [](Engine& en) { addRec(en, "Steer"); }}});
    e.loadSceneNow(0);
    Rec* steer = e.scenes().find("Steer")->getComponent<Rec>();
    steer->onFixed = [this](Rec& r) {
      const Input& in = r.engine().ui().input();
      if (in.touchCount() == 0) return;
      Touch t = in.getTouch(0);
      seen.push_back(t.phase == TouchPhase::Moved
                         ? "moved " + std::to_string(static_cast<int>(t.deltaPosition.y))
                         : phaseName(t.phase));
    };
    steer->onUpdate = [this](Rec& r) {
      const Input& in = r.engine().ui().input();
      if (in.touchCount()) frameDelta += in.getTouch(0).deltaPosition.y;
    };
  }
  RecLogScope rec;
  Engine e;
  std::vector<std::string> seen;
  float frameDelta = 0;
  float y = 100;
};

TEST_F(FixedStepDrag, EveryPixelReachesExactlyOneFixedStep) {
  struct Frame {
    float dt;
    std::optional<float> moveBy;
  };
  struct Case {
    const char* what;
    std::vector<Frame> frames;
    std::vector<std::string> seen;
  };
  const Case cases[] = {
      {"one step per frame", {{0.02f, 10}, {0.02f, 20}}, {"moved 10", "moved 20"}},
      {"a frame without a step keeps its drag for the next step",
       {{0.01f, 10}, {0.01f, 5}},
       {"moved 15"}},
      {"three steps in a frame: the first takes the drag",
       {{0.06f, 30}},
       {"moved 30", "stationary", "stationary"}},
      {"no step, then three steps",
       {{0.01f, 7}, {0.05f, 3}},
       {"moved 10", "stationary", "stationary"}},
      {"a held finger", {{0.02f, {}}, {0.04f, {}}}, {"stationary", "stationary", "stationary"}},
  };
  for (const Case& c : cases) {
    // Each case starts with a finger that has just gone down and a clean accumulator.
    e.ui().input().touchDown(0, {50, y});
    e.frame(0.02f);
    seen.clear();
    frameDelta = 0;
    float dragged = 0;
    for (const Frame& f : c.frames) {
      if (f.moveBy) {
        y += *f.moveBy;
        dragged += *f.moveBy;
        e.ui().input().touchMove(0, {50, y});
      }
      e.frame(f.dt);
    }
    EXPECT_EQ(seen, c.seen) << c.what;
    EXPECT_FLOAT_EQ(frameDelta, dragged) << c.what << ": frames see the frame's movement";
    e.ui().input().touchUp(0, {50, y});
    e.frame(0.0f);
    e.frame(0.0f);
  }
}

TEST_F(FixedStepDrag, AMoveInTheFrameOfTheDownIsSeenByTheFixedStep) {
  e.ui().input().touchDown(0, {50, 100});
  e.ui().input().touchMove(0, {50, 112});
  e.frame(0.02f);
  EXPECT_EQ(seen, (std::vector<std::string>{"moved 12"}));
}

TEST_F(FixedStepDrag, DragOfALiftedFingerIsNotGivenToTheNextTouch0) {
  // Finger 0 drags, no fixed step sees it, and it lifts; then touch 0 is another finger.
  // The lifted finger's drag reaches the next fixed step as its own, the other finger's
  // steps start from nothing.
  struct Case {
    const char* what;
    int nextFinger;
    bool nextGoesDown;
  };
  const Case cases[] = {
      {"a second finger that was down all along", 1, false},
      {"a new finger reported with the same id", 0, true},
  };
  for (const Case& c : cases) {
    e.ui().input().touchDown(0, {50, 100});
    if (!c.nextGoesDown) e.ui().input().touchDown(c.nextFinger, {300, 100});
    e.frame(0.02f);
    e.ui().input().touchMove(0, {50, 150});
    e.frame(0.001f);  // no fixed step sees finger 0's drag
    e.ui().input().touchUp(0, {50, 150});
    e.frame(0.001f);
    if (c.nextGoesDown) e.ui().input().touchDown(c.nextFinger, {300, 100});
    seen.clear();
    e.frame(0.02f);
    e.frame(0.02f);
    EXPECT_EQ(seen, (std::vector<std::string>{"moved 50", "stationary"})) << c.what;
    e.ui().input().touchUp(c.nextFinger, {300, 100});
    e.frame(0);
    e.frame(0);
  }
}

// A flick: the finger moves in each of a few frames and lifts in the frame of its last move.
// Whatever the phase of the frames against the fixed steps, every pixel reaches one step,
// also when the last frame holds none; frames see the touch end once.
TEST_F(FixedStepDrag, AFlicksLastFrameReachesAFixedStep) {
  struct Rate {
    float dt;
    int period;  // frames in which the fixed steps come round to the same phase (0.1 s)
  };
  long frames = 0;
  auto frame = [&](float dt) {
    e.frame(dt);
    ++frames;
  };
  for (Rate r : {Rate{1.0f / 60.0f, 6}, Rate{0.0125f, 8}}) {
    const float dt = r.dt;
    frame(0.1f);  // a whole number of steps: the accumulator starts empty
    frames = 0;
    for (int phase = 0; phase < r.period; ++phase) {
      while (frames % r.period != phase) frame(dt);
      e.ui().input().touchDown(0, {50, y});
      frame(dt);
      seen.clear();
      int ended = 0;
      for (int i = 1; i <= 4; ++i) {
        y += 10;
        e.ui().input().touchMove(0, {50, y});
        if (i == 4) e.ui().input().touchUp(0, {50, y});
        frame(dt);
      }
      for (int i = 0; i < 4; ++i) {
        if (e.ui().input().touchCount() && e.ui().input().getTouch(0).phase == TouchPhase::Ended)
          ++ended;
        frame(dt);
      }
      int total = 0;
      for (const std::string& s : seen)
        if (s.rfind("moved ", 0) == 0) total += std::stoi(s.substr(6));
      EXPECT_EQ(total, 40) << "frame " << dt << " s, phase " << phase;
      EXPECT_LE(ended, 1) << "frame " << dt << " s, phase " << phase;
      EXPECT_EQ(e.ui().input().touchCount(), 0);
    }
  }
}

}  // namespace
}  // namespace corral::test
