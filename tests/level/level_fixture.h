#pragma once
// Level scenes for the level tests: the collector with a level's controller and steering,
// the scene objects its public fields name, fakes registered under the class and operation
// names of the other folders, and a trace that records what happened as text.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "level/level_classes.h"
#include "level/level_table.h"
#include "platform/audio_source.h"
#include "platform/behaviour.h"
#include "platform/engine.h"
#include "platform/events.h"
#include "platform/game_clock.h"
#include "platform/game_object.h"
#include "platform/game_output.h"
#include "platform/headless/recording.h"
#include "platform/physics.h"
#include "platform/routine.h"
#include "platform/scene_registry.h"
#include "platform/ui.h"

namespace corral::test {

/// Events as text ("routine OBJECT OP", "call OBJECT OP", "image NAME on", "sound SOURCE",
/// "particles EMITTER N", "vibrate", "log LINE", "counted N", "won N", "caught", "scene N",
/// "quit"), each with its frame.
class TextTrace final : public EventSink {
 public:
  struct Line {
    std::uint64_t frame;
    std::string text;
  };

  void onEvent(double, std::uint64_t frame, const Event& e) override {
    std::string t;
    switch (e.kind) {
      case EventKind::Routine:
        t = "routine " + std::string(e.a) + " " + std::string(e.c);
        break;
      case EventKind::Call:
        t = "call " + std::string(e.a) + " " + std::string(e.c);
        break;
      case EventKind::Image:
        t = "image " + std::string(e.a) + (e.flag ? " on" : " off");
        break;
      case EventKind::Sound:
        t = "sound " + std::string(e.a);
        break;
      case EventKind::Particles:
        t = "particles " + std::string(e.a) + " " + std::to_string(e.n);
        break;
      case EventKind::Vibrate:
        t = "vibrate";
        break;
      case EventKind::Log:
        t = "log " + std::string(e.a);
        break;
      case EventKind::BodyCounted:
        t = "counted " + std::to_string(e.n);
        break;
      case EventKind::WinReached:
        t = "won " + std::to_string(e.n);
        break;
      case EventKind::HostileCaught:
        t = "caught";
        break;
      case EventKind::SceneLoad:
        t = "scene " + std::to_string(e.n);
        break;
      case EventKind::Quit:
        t = "quit";
        break;
      default:
        return;
    }
    lines.push_back({frame, std::move(t)});
  }

  /// The texts recorded since `mark` (an earlier size of `lines`).
  std::vector<std::string> texts(std::size_t mark = 0) const {
    std::vector<std::string> out;
    for (std::size_t i = mark; i < lines.size(); ++i) out.push_back(lines[i].text);
    return out;
  }
  /// "F<frame offset from base> text" since `mark`, to pin the frame of each step.
  std::vector<std::string> framed(std::size_t mark, std::uint64_t base) const {
    std::vector<std::string> out;
    for (std::size_t i = mark; i < lines.size(); ++i)
      out.push_back("F" + std::to_string(lines[i].frame - base) + " " + lines[i].text);
    return out;
  }

  std::vector<Line> lines;
};

/// No simulation; hands the reports queued by a test to the engine after the next step, so a
/// body is caught inside a frame's fixed step as in play.
class ScriptedPhysics final : public NullPhysics {
 public:
  void triggerReports(std::vector<TriggerReport>& out) override {
    out.insert(out.end(), queued.begin(), queued.end());
    queued.clear();
  }

  std::vector<TriggerReport> queued;
};

inline Routine idleRoutine() { co_return; }

template <class T>
void numberedRoutines(ClassBuilder<T>& b, const char* base) {
  for (int k = 1; k <= kLevelCount; ++k)
    b.routine(numbered(base, k), [](T&) { return idleRoutine(); });
}

struct FakePlayerLerping : Behaviour<FakePlayerLerping> {
  static std::string className() { return "PlayerLerping"; }
  static void describe(ClassBuilder<FakePlayerLerping>& b) { numberedRoutines(b, "LerpPlayer"); }
};
struct FakeGroundChange : Behaviour<FakeGroundChange> {
  static std::string className() { return "playerGroundChange"; }
  static void describe(ClassBuilder<FakeGroundChange>& b) { numberedRoutines(b, "MovePlayer"); }
};
struct FakeDoor : Behaviour<FakeDoor> {
  static std::string className() { return "DoorLerping"; }
  static void describe(ClassBuilder<FakeDoor>& b) { numberedRoutines(b, "OpenDoor"); }
};
/// A direct call is not traced by the engine: the fake reports itself as a call.
struct FakeShake : Behaviour<FakeShake> {
  static std::string className() { return "CameraShakeScript"; }
  static void describe(ClassBuilder<FakeShake>& b) {
    b.op("ShakeIt", [](FakeShake& s) {
      s.engine().out().emit({EventKind::Call, s.gameObject().name(), className(), "ShakeIt"});
    });
  }
};
struct FakeWindows : Behaviour<FakeWindows> {
  static std::string className() { return "UIControllScript"; }
  static void describe(ClassBuilder<FakeWindows>& b) {
    b.op("LevelCompleteWindow", [](FakeWindows&) {});
    b.op("GameOverWindow", [](FakeWindows&) {});
  }
};

/// Level n's scene. `wired`: the collector's companions and every public field set, each
/// field's object named after the field; otherwise the collector alone with its trigger,
/// controller and steering.
inline void buildLevel(Engine& e, int n, bool wired) {
  GameObject& c = e.scenes().createObject("Collector");
  c.addComponent<Collider>().isTrigger = true;
  LevelController& ctrl = addLevelController(c, n);
  if (wired) {
    c.addComponent<FakePlayerLerping>();
    c.addComponent<FakeGroundChange>();
  }
  addSteering(c, n);
  if (!wired) return;
  const LevelInfo& l = levelInfo(n);
  for (int j = 1; j <= l.progressImageCount(); ++j)
    ctrl.progress(j) = &e.scenes().createObject(progressFieldName(j)).addComponent<Image>();
  for (int i = 0; i < l.doorCount(); ++i)
    ctrl.doorLerp(i) = &e.scenes().createObject(doorFieldName(i)).addComponent<FakeDoor>();
  Ref<ParticleEmitter>* emitters[] = {&ctrl.particles, &ctrl.particles1, &ctrl.particles2,
                                      &ctrl.particles3};
  const char* emitterNames[] = {"particles", "particles1", "particles2", "particles3"};
  for (int i = 0; i < 4; ++i)
    *emitters[i] = &e.scenes().createObject(emitterNames[i]).addComponent<ParticleEmitter>();
  ctrl.FireWorks_Sound = &e.scenes().createObject("FireWorks_Sound").addComponent<AudioSource>();
  ctrl.blocks = &e.scenes().createObject("blocks").addComponent<AudioSource>();
  ctrl.cameraShaking = &e.scenes().createObject("CameraShake").addComponent<FakeShake>();
  ctrl.UiControll = &e.scenes().createObject("UI").addComponent<FakeWindows>();
}

/// Scene 0 an empty menu, scene n (1..20) level n named "Scene<n>".
class LevelTest : public ::testing::Test {
 protected:
  static constexpr float kDt = 0.125f;  // exact in binary: delays land on known frames

  LevelTest()
      : e(Services{.log = &log,
                   .device = &device,
                   .audio = &audio,
                   .physics = &physics,
                   .events = &trace}) {
    for (int n = 1; n <= kLevelCount; ++n) stageSignal(n) = 0;  // class values outlive tests
    e.clock().time().fixedDeltaTime = kDt;
    setScenes(true);
  }

  void setScenes(bool wired) {
    std::vector<SceneDef> scenes{{"Menu", [](Engine&) {}}};
    for (int n = 1; n <= kLevelCount; ++n)
      scenes.push_back(
          {"Scene" + std::to_string(n), [n, wired](Engine& en) { buildLevel(en, n, wired); }});
    e.scenes().setScenes(std::move(scenes));
  }

  /// Loads level n and runs its first frame (start-up).
  void play(int n) {
    ASSERT_TRUE(e.loadSceneNow(n));
    e.frame(kDt);
  }

  GameObject& collector() { return *e.scenes().find("Collector"); }
  LevelController& controller() {
    const LevelInfo& l = levelInfo(e.scenes().activeIndex());
    return static_cast<LevelController&>(*collector().getComponent(l.controllerClass));
  }

  /// A body with `tag` enters the collector's trigger volume, reported between frames
  /// through the engine's entry point. Returns whether the body is still in the scene.
  bool catchBody(const std::string& tag) {
    Collider& body = spawnBody(tag);
    ObjectRef ref = body.gameObject();
    e.reportTrigger(TriggerPhase::Enter, *collector().getComponent<Collider>(), body);
    return e.scenes().resolve(ref) != nullptr;
  }
  /// The same, reported by the physics in the fixed step of the next frame, which runs.
  void catchBodyInFrame(const std::string& tag) {
    Collider& body = spawnBody(tag);
    physics.queued.push_back(
        {TriggerPhase::Enter, collector().getComponent<Collider>()->handle(), body.handle()});
    e.frame(kDt);
  }
  Collider& spawnBody(const std::string& tag) {
    Collider* body = nullptr;
    e.scenes().spawn([&](Engine& en) {
      GameObject& o = en.scenes().createObject("Body");
      o.setTag(tag);
      body = &o.addComponent<Collider>();
    });
    return *body;
  }
  void catchUpTo(std::int32_t count) {
    while (controller().count() < count) catchBody("Finish");
  }

  void run(float seconds) {
    for (float t = 0; t < seconds; t += kDt) e.frame(kDt);
  }

  std::vector<std::string> shownProgress() {
    std::vector<std::string> out;
    for (int j = 1; j <= controller().info().progressImageCount(); ++j)
      if (e.scenes().find(progressFieldName(j))->getComponent<Image>()->shown())
        out.push_back(progressFieldName(j));
    return out;
  }

  ScriptedPhysics physics;
  RecordingLog log;
  RecordingDevice device;
  RecordingAudio audio;
  TextTrace trace;
  Engine e;
};

}  // namespace corral::test
