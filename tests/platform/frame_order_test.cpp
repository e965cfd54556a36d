// The frame order written at the top of engine.h, pinned as a table of logged events.

#include <gtest/gtest.h>

#include "platform/audio_source.h"
#include "platform/calls.h"
#include "platform/effects.h"
#include "platform/game_clock.h"
#include "platform/mesh_renderer.h"
#include "platform/scene_registry.h"
#include "platform/ui_router.h"
#include "recorder.h"

namespace corral::test {
namespace {

// Runs whole engine frames with scripted services and checks which events happened and in what
// order. Rec components, physics, renderer and frame hook append to one log, which is taken after
// a frame and compared with the expected list. Handlers set on the components ask for routines,
// delayed calls, removals, loads and pauses at a chosen frame count, which is 0 during the first
// frame and rises once per played frame. Further tests look at the clock, the effects, the choice
// of classes to step and the arithmetic of fixed steps by their numbers instead of the log.
struct FrameRow {
  const char* what;
  Log expected;
};

TEST(FrameOrder, MatchesTheDocumentedOrder) {
  RecLogScope rec;
  ScriptedPhysics physics;
  physics.log = &rec.log;
  LoggingRenderer renderer(rec.log);
  LoggingHook hook(rec.log);
  Services s;
  s.physics = &physics;
  s.renderer = &renderer;
  // Declared after the services it points to, so it is destroyed before them and they stay valid
  // for its whole life.
  Engine e(s);
  e.clock().time().fixedDeltaTime = 0.01f;  // two fixed steps per 0.02 s frame
  e.addFrameHook(&hook);
  e.scenes().setScenes({{"Order", [](Engine& en) {
                           addRec(en, "A", true).gameObject().getComponent<Collider>()->isTrigger =
                               true;
                           addRec(en, "B", true);
                           GameObject& b = en.scenes().createObject("Btn");
                           b.addComponent<RectTransform>();
                           auto& btn = b.addComponent<Button>();
                           // The lookup needs A to exist already, so A is created before the
                           // button.
                           btn.target = en.scenes().find("A")->getComponent<Rec>();
                           btn.op = "Pong";
                         }}});
  ASSERT_TRUE(e.loadSceneNow(0));
  EXPECT_EQ(rec.take(), (Log{"A:awake", "A:enable", "B:awake", "B:enable"}));

  Rec& a = *e.scenes().find("A")->getComponent<Rec>();
  Rec& b = *e.scenes().find("B")->getComponent<Rec>();
  // Queued before any frame runs and delivered once, in the first fixed step; the second step of
  // that frame logs physics alone.
  physics.report(TriggerPhase::Enter, *a.gameObject().getComponent<Collider>(),
                 *b.gameObject().getComponent<Collider>());
  // The handler belongs to this A. The load asked for in the third frame replaces the object at
  // the start of the fourth, so the new A updates without it, and the reference a must not be used
  // after that.
  a.onUpdate = [](Rec& r) {
    Engine& en = r.engine();
    if (en.clock().time().frameCount == 0) {
      en.calls().startRoutine(ComponentRef(&r), "Steps");
      en.calls().invoke(en.scenes().find("B")->getComponent<Rec>(), "Hook", 0);
    } else if (en.clock().time().frameCount == 2) {
      en.scenes().load(0);
    }
  };
  // B asks for its own removal from inside its delayed call. The object outlives the handler, and
  // its disable and destroy are logged later, at the removal point.
  b.onCall = [](Rec& r) { r.engine().scenes().destroy(r.gameObject()); };
  const Vec2 centre = e.ui().input().screenSize() * 0.5f;
  // The finger goes down before the first frame and is lifted only before the second, so the first
  // frame shows that a held touch does not press the button.
  e.ui().input().touchDown(0, centre);

  const std::vector<FrameRow> frames = {
      {"first frame: starts, two fixed steps with a trigger report, removal of B",
       {"hook", "A:start", "B:start",                  //
        "A:fixed", "B:fixed", "physics", "A:enter B",  // fixed step 1
        "A:fixed", "B:fixed", "physics",               // fixed step 2
        "A:update", "A:step0", "B:update",  // the routine's first step runs in the start call
        "A:step1",                          // it existed before the routine pass
        "B:Hook",                           // delay 0: later in the same frame
        "B:disable", "B:destroy",           // removal point
        "render"}},
      {"second frame: the tap that ended presses its button before the hooks",
       {"A:Pong", "hook", "A:fixed", "physics", "A:fixed", "physics", "A:update", "A:step2",
        "render"}},
      {"third frame: the routine ends in the routine pass; a load is requested",
       {"hook", "A:fixed", "physics", "A:fixed", "physics", "A:update", "steps-ended", "render"}},
      {"fourth frame: the load completes first: disable all, destroy all, then the new scene",
       {"A:disable", "A:destroy", "A:awake", "A:enable", "B:awake", "B:enable", "hook", "A:start",
        "B:start", "A:fixed", "B:fixed", "physics", "A:fixed", "B:fixed", "physics", "A:update",
        "B:update", "render"}},
  };
  for (const FrameRow& row : frames) {
    // Compares the pointers, not the text: row refers to an element of frames, so this holds for
    // the second row.
    if (row.what == frames[1].what) e.ui().input().touchUp(0, centre);
    e.frame(0.02f);
    EXPECT_EQ(rec.take(), row.expected) << row.what;
  }
  e.removeFrameHook(&hook);
}

// A paused frame samples input, presses only the pause panel's buttons and renders; the
// clock, frame count, steps, routines and due calls wait, and go on as if no time had passed.
TEST(FrameOrder, PausedFramesStandStillAndPlayGoesOnWhereItStood) {
  RecLogScope rec;
  ScriptedPhysics physics;
  physics.log = &rec.log;
  LoggingRenderer renderer(rec.log);
  // Records only the changes of the paused state, so a repeated or missing notification would show
  // in the list.
  struct Sound final : AudioOut {
    void play(std::string_view, float) override {}
    void setPaused(bool on) override { changes.push_back(on); }
    std::vector<bool> changes;
  } sound;
  Services s;
  s.physics = &physics;
  s.renderer = &renderer;
  s.audio = &sound;
  Engine e(s);
  auto button = [](Engine& en, const char* name, Vec2 at, const char* op, bool whilePaused) {
    GameObject& o = en.scenes().createObject(name);
    auto& rt = o.addComponent<RectTransform>();
    // The anchor is a fraction of the screen, and tapAt scales the same fractions by the screen
    // size, so a tap with a button's anchor lands on that button.
    rt.anchor = at;
    auto& b = o.addComponent<Button>();
    b.target = en.scenes().find("A")->getComponent<Rec>();
    b.op = op;
    b.whilePaused = whilePaused;
  };
  e.scenes().setScenes({{"Pause", [&](Engine& en) {
                           // Added first, because button dereferences the result of looking up A.
                           addRec(en, "A");
                           button(en, "Play", {0.25f, 0.5f}, "Ping", false);
                           button(en, "Resume", {0.75f, 0.5f}, "Pong", true);
                         }}});
  ASSERT_TRUE(e.loadSceneNow(0));
  Rec& a = *e.scenes().find("A")->getComponent<Rec>();
  a.onStart = [](Rec& r) {
    r.engine().calls().startRoutine(ComponentRef(&r), "Steps");
    // The clock already stands at 0.02 when starts run, so the call falls due at 0.05: not in the
    // second frame at 0.04, but in the next played one at 0.06.
    r.engine().calls().invoke(&r, "Hook", 0.03f);
  };
  // Asked for inside a frame, the pause waits for the frame to end.
  a.onUpdate = [](Rec& r) {
    if (r.engine().clock().time().frameCount == 1) r.engine().pause(PauseReason::Player);
  };
  e.frame(0.02f);
  rec.take();
  EXPECT_EQ(e.clock().time().frameCount, 1u);
  e.frame(0.02f);
  EXPECT_EQ(rec.take(), (Log{"A:fixed", "physics", "A:update", "A:step2", "render"}))
      << "the frame that asked for the pause runs to its end";
  ASSERT_TRUE(e.clock().paused());

  const Vec2 screen = e.ui().input().screenSize();
  // One tap takes two frames, finger down and finger up, each half a second long. Both render, and
  // a button that answers is pressed in the second.
  auto tapAt = [&](Vec2 rel) {
    Vec2 p{screen.x * rel.x, screen.y * rel.y};
    e.ui().input().touchDown(0, p);
    e.frame(0.5f);
    e.ui().input().touchUp(0, p);
    e.frame(0.5f);
  };
  const double clock = e.clock().time().time;
  // A second reason on top of the player's. Play may go on only when both have been taken back.
  e.pause(PauseReason::Focus);
  tapAt({0.25f, 0.5f});  // an ordinary button waits for play
  EXPECT_EQ(rec.take(), (Log{"render", "render"}));
  tapAt({0.75f, 0.5f});  // the panel's button answers
  EXPECT_EQ(rec.take(), (Log{"render", "A:Pong", "render"}));
  EXPECT_EQ(e.clock().time().time, clock);
  EXPECT_EQ(e.clock().time().frameCount, 2u);
  EXPECT_FLOAT_EQ(e.clock().time().deltaTime, 0.02f)
      << "the last frame's time, as before the pause";
  // The routine is held, not dropped: it has taken its third step and still has to finish.
  EXPECT_EQ(e.calls().runningRoutines(), 1u);
  // Two taps of two frames at 0.5 s make 2.0 s. Paused time is counted in full, without the cap of
  // a third of a second that played frames have.
  EXPECT_DOUBLE_EQ(e.clock().pausedSeconds(), 2.0);
  EXPECT_NEAR(e.clock().frameClock(), 2 * 0.02 + 2.0, 1e-6)
      << "the frame clock runs on through a pause";

  e.resume(PauseReason::Player);
  EXPECT_TRUE(e.clock().paused()) << "the window is still away";
  e.frame(0.02f);
  EXPECT_EQ(rec.take(), (Log{"render"}));
  e.resume(PauseReason::Focus);
  e.frame(0.02f);
  EXPECT_EQ(rec.take(), (Log{"A:fixed", "physics", "A:update", "steps-ended", "A:Hook", "render"}))
      << "the routine takes its next step and the call falls due as if no time had passed";
  // The clock goes from 0.04 to 0.06; neither the two paused seconds nor the paused frame of 0.02
  // s is made up for.
  EXPECT_NEAR(e.clock().time().time, clock + 0.02, 1e-9);
  EXPECT_EQ(e.clock().time().frameCount, 3u);
  // Two reasons came and went, yet the sound was told just once each way.
  EXPECT_EQ(sound.changes, (std::vector<bool>{true, false}))
      << "silent from the first reason to the last";
}

// Step 10: the effects of what the frame did (sparks emitted, a body swallowed) have aged by
// the frame's dt when it is drawn, the swallowed body itself already removed.
TEST(FrameOrder, EffectsAdvanceAfterRemovalsAndBeforeRender) {
  // Reads the effects from inside render, the moment the test is about; looking after the frame
  // would not show what was drawn.
  struct Seen final : Renderer {
    std::vector<float> ages;
    bool bodyGone = false;
    void render(Engine& en) override {
      // Every frame renders, so only the ages of the last one are left to check.
      ages.clear();
      for (const Particle& p : en.effects().particles().live()) ages.push_back(p.age);
      for (const Swallow& sw : en.effects().swallows().items()) ages.push_back(sw.age);
      bodyGone = en.scenes().find("Body") == nullptr;
    }
  } seen;
  RecLogScope rec;
  Engine e(Services{.renderer = &seen});
  e.scenes().setScenes(
      {{"Effects", [](Engine& en) {
          addRec(en, "A", false);
          en.scenes().createObject("Body").addComponent<MeshRenderer>();
          en.scenes().createObject("particles").addComponent<ParticleEmitter>().style = "spark";
        }}});
  ASSERT_TRUE(e.loadSceneNow(0));
  e.scenes().find("A")->getComponent<Rec>()->onUpdate = [](Rec& r) {
    Engine& en = r.engine();
    // Acts in the second and last frame only, so whatever is seen was born in that frame and its
    // age is exactly one dt.
    if (en.clock().time().frameCount != 1) return;
    en.scenes().find("particles")->getComponent<ParticleEmitter>()->emit(3);
    en.effects().swallow(*en.scenes().find("Body"), r.gameObject());
  };
  e.frame(0.02f);
  e.frame(0.02f);
  EXPECT_TRUE(seen.bodyGone);
  // Three sparks and one swallowed body.
  ASSERT_EQ(seen.ages.size(), 4u);
  for (float age : seen.ages) EXPECT_FLOAT_EQ(age, 0.02f);
}

TEST(FrameOrder, ClockAdvancesOnceAtFrameStartAndIsCapped) {
  Engine e;
  e.scenes().setScenes({{"S", [](Engine& en) { addRec(en, "A"); }}});
  e.loadSceneNow(0);
  std::vector<double> seen;
  // Notes the clock at each fixed step, so the length of the list is also the number of steps
  // taken.
  e.scenes().find("A")->getComponent<Rec>()->onFixed = [&seen](Rec& r) {
    seen.push_back(r.engine().clock().time().time);
  };
  e.frame(0.05f);  // two steps of 0.02, 0.01 left over
  e.frame(10.0f);  // a stall: capped at 1/3 s, so (0.01 + 1/3) / 0.02 = 17 steps
  // Two steps from the first frame and seventeen from the stall.
  ASSERT_EQ(seen.size(), 19u);
  // The frame time is a float, and 0.05f widened to double is not 0.05, so the expected value
  // takes the same conversion.
  EXPECT_DOUBLE_EQ(seen[0], static_cast<double>(0.05f));  // fixed steps see the frame's clock
  EXPECT_DOUBLE_EQ(seen[1], static_cast<double>(0.05f));
  // What the stall took beyond the cap is dropped from the clock, not handed on to later frames.
  EXPECT_NEAR(e.clock().time().time, 0.05 + 1.0 / 3.0, 1e-6);
  EXPECT_FLOAT_EQ(e.clock().time().deltaTime, 1.0f / 3.0f);
}

// Classes whose steps the engine must find however they are declared.
class NoSteps : public Behaviour<NoSteps> {
 public:
  static std::string className() { return "NoSteps"; }
};
// Code outside the class cannot name a private override, though a virtual call through the base
// still reaches it. The engine has to notice these steps all the same.
class PrivateSteps : public Behaviour<PrivateSteps> {
 public:
  static std::string className() { return "PrivateSteps"; }
  int fixed = 0, updates = 0;

 private:
  void fixedUpdate() override { ++fixed; }
  void update() override { ++updates; }
};
// Derives from Component directly and has no class name of its own; it only supplies the update
// that FamilyMember inherits.
struct SharedUpdate : Component {
  int updates = 0;
  void update() override { ++updates; }
};
// Declares no step itself, but must be updated through the override it inherits.
class FamilyMember : public BehaviourOn<FamilyMember, SharedUpdate> {
 public:
  static std::string className() { return "FamilyMember"; }
};

// Checks the choice twice: by the flags of the class info, and by counting the steps taken in real
// frames.
TEST(FrameOrder, OnlyClassesWithTheirOwnStepsAreStepped) {
  EXPECT_FALSE(NoSteps::staticInfo().updates());
  EXPECT_FALSE(NoSteps::staticInfo().fixedUpdates());
  EXPECT_FALSE(FamilyMember::staticInfo().fixedUpdates());
  EXPECT_FALSE(Collider::staticInfo().updates());
  Engine e;
  e.scenes().setScenes({{"S", [](Engine& en) {
                           GameObject& o = en.scenes().createObject("O");
                           o.addComponent<NoSteps>();
                           o.addComponent<PrivateSteps>();
                           o.addComponent<FamilyMember>();
                         }}});
  e.loadSceneNow(0);
  e.frame(0.02f);
  e.frame(0.02f);
  GameObject& o = *e.scenes().find("O");
  // Each frame of 0.02 s holds exactly one fixed step, so two frames give two of either kind.
  EXPECT_EQ(o.getComponent<PrivateSteps>()->fixed, 2);
  EXPECT_EQ(o.getComponent<PrivateSteps>()->updates, 2);
  EXPECT_EQ(o.getComponent<FamilyMember>()->updates, 2);
}

TEST(FixedStepPlan, StepsAndResidual) {
  // acc is the time left over from earlier frames and dt the new frame's; residual is what should
  // remain after the steps.
  struct Case {
    double acc, dt;
    int steps;
    double residual;
  };
  // The step is 0.02 and the cap 1/3. For example, 0.019 left over plus 0.002 is 0.021: one step,
  // 0.001 remaining. A frame of 100 s counts as 1/3 s: 16 steps use 0.32 and about 0.0133 remains.
  // A negative frame time gives no step and takes nothing away.
  const Case cases[] = {
      {0, 0.02, 1, 0},
      {0, 0.019, 0, 0.019},
      {0.019, 0.002, 1, 0.001},
      {0, 0.06, 3, 0},
      {0, -1, 0, 0},
      {0, 100, 16, 1.0 / 3 - 0.32},
      {0.0, 1.0 / 150, 0, 1.0 / 150},
  };
  for (const Case& c : cases) {
    FixedStepPlan p = planFixedSteps(c.acc, c.dt, 0.02, 1.0 / 3);
    EXPECT_EQ(p.steps, c.steps) << c.acc << " + " << c.dt;
    EXPECT_NEAR(p.residual, c.residual, 1e-9) << c.acc << " + " << c.dt;
  }
  // Three frames of 1/150 s make exactly one step despite rounding.
  FixedStepPlan p{0, 0};
  int total = 0;
  for (int i = 0; i < 3; ++i) {
    // Only the residual passes from one plan to the next, as in consecutive frames. The steps are
    // summed outside because p is overwritten each time.
    p = planFixedSteps(p.residual, 1.0 / 150, 0.02, 1.0 / 3);
    total += p.steps;
  }
  EXPECT_EQ(total, 1);
}

}  // namespace
}  // namespace corral::test
