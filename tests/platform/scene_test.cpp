// Scene loads: deferred to the next frame, the old scene disabled and destroyed, the new one
// created afresh, class-level statics kept; and the start of components not yet enabled.

#include <gtest/gtest.h>

#include "platform/calls.h"
#include "platform/scene_registry.h"
#include "recorder.h"

namespace corral::test {
namespace {

// A class-level value that outlives scenes, as the game's stage signal does.
struct Counter : Behaviour<Counter> {
  static std::string className() { return "Counter"; }
  static inline int total = 0;
  int mine = 0;
  void start() override {
    ++total;
    ++mine;
  }
};

std::vector<SceneDef> twoScenes() {
  auto build = [](Engine& en) {
    addRec(en, "A").gameObject().addComponent<Counter>();
    addRec(en, "B");
  };
  return {{"Menu", build}, {"Level", build}};
}

TEST(SceneLoad, DeferredToTheStartOfTheNextFrame) {
  RecLogScope rec;
  Engine e;
  e.scenes().setScenes(twoScenes());
  e.loadSceneNow(0);
  e.frame(0.02f);
  Rec* old = e.scenes().find("A")->getComponent<Rec>();
  Ref<Rec> oldRef = old;
  old->onUpdate = [](Rec& r) {
    EXPECT_TRUE(r.engine().scenes().load("Level"));
    r.note("requested");
  };
  rec.take();
  e.frame(0.02f);
  // The rest of the frame still runs on the old scene.
  Log log = rec.take();
  EXPECT_EQ(e.scenes().activeIndex(), 0);
  EXPECT_EQ(log.back(), "B:update");
  EXPECT_EQ(e.scenes().find("A")->getComponent<Rec>(), old);

  old->onUpdate = nullptr;
  e.frame(0.02f);
  log = rec.take();
  EXPECT_EQ(e.scenes().activeIndex(), 1);
  EXPECT_EQ(e.scenes().activeName(), "Level");
  const Log head(log.begin(), log.begin() + 8);
  EXPECT_EQ(head, (Log{"A:disable", "B:disable", "A:destroy", "B:destroy", "A:awake", "A:enable",
                       "B:awake", "B:enable"}));
  EXPECT_EQ(e.scenes().resolve(oldRef), nullptr);  // fresh components; the old ones are gone
  Rec* fresh = e.scenes().find("A")->getComponent<Rec>();
  ASSERT_NE(fresh, nullptr);
  EXPECT_FALSE(static_cast<bool>(fresh->onUpdate));
  EXPECT_EQ(e.scenes().objects().size(), 2u);
}

TEST(SceneLoad, StaticsSurviveAndPendingWorkOfTheOldSceneEnds) {
  RecLogScope rec;
  Counter::total = 0;
  Engine e;
  e.scenes().setScenes(twoScenes());
  e.loadSceneNow(0);
  e.frame(0.02f);
  Rec* a = e.scenes().find("A")->getComponent<Rec>();
  const Ref<Rec> oldA = a;
  const ObjectRef oldObject = e.scenes().find("A");
  e.calls().invoke(a, "Ping", 0.05f);
  e.calls().startRoutine(a, "Steps");
  e.scenes().load(0);  // a restart reloads the same index
  e.frame(0.02f);
  // The same objects again, in the same slots: references to the old ones still name nothing.
  EXPECT_EQ(e.scenes().resolve(oldA), nullptr);
  EXPECT_EQ(e.scenes().resolve(oldObject), nullptr);
  e.frame(0.1f);
  EXPECT_EQ(Counter::total, 2);
  EXPECT_EQ(e.scenes().find("A")->getComponent<Counter>()->mine, 1);
  EXPECT_EQ(e.calls().pendingCalls(), 0u);
  EXPECT_EQ(e.calls().runningRoutines(), 0u);
  Log log = rec.take();
  EXPECT_EQ(std::count(log.begin(), log.end(), "A:Ping"), 0);
  EXPECT_EQ(std::count(log.begin(), log.end(), "A:step1"), 0);
}

TEST(SceneLoad, UnknownScenesAreRefusedWithADiagnostic) {
  Engine e;
  e.scenes().setScenes(twoScenes());
  e.loadSceneNow(1);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(e.scenes().load(2));
  EXPECT_FALSE(e.scenes().load(-1));
  EXPECT_FALSE(e.scenes().load("Scene1"));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("no scene named 'Scene1'"), std::string::npos) << err;
  EXPECT_NE(err.find("no scene with index 2"), std::string::npos) << err;
  e.frame(0.02f);
  EXPECT_EQ(e.scenes().activeIndex(), 1);
}

TEST(ComponentStart, ComponentsNotYetEnabledStartWhenFirstEnabled) {
  RecLogScope rec;
  Engine e;
  e.scenes().setScenes({{"S", [](Engine& en) {
                           addRec(en, "Shown");
                           Rec& hidden = addRec(en, "Hidden");
                           hidden.gameObject().setActive(false);  // a window that opens later
                           addRec(en, "Off").setEnabled(false);
                         }}});
  e.loadSceneNow(0);
  EXPECT_EQ(rec.take(), (Log{"Shown:awake", "Shown:enable", "Hidden:awake", "Off:awake"}));
  for (int i = 0; i < 3; ++i) e.frame(0.02f);
  Log log = rec.take();
  for (const std::string& s : log) EXPECT_EQ(s.rfind("Shown:", 0), 0u) << s;

  // Activated during an update: enabled at once, started before its first step next frame.
  Rec* shown = e.scenes().find("Shown")->getComponent<Rec>();
  shown->onUpdate = [](Rec& r) {
    r.engine().scenes().objects()[1]->setActive(true);
    r.onUpdate = nullptr;
  };
  e.frame(0.02f);
  log = rec.take();
  EXPECT_EQ(log.back(), "Hidden:enable");
  e.frame(0.02f);
  log = rec.take();
  EXPECT_EQ(log,
            (Log{"Hidden:start", "Shown:fixed", "Hidden:fixed", "Shown:update", "Hidden:update"}));

  // Enabled and disabled again before the next frame: still not started.
  Rec* off = e.scenes().objects()[2]->getComponent<Rec>();
  off->setEnabled(true);
  off->setEnabled(false);
  e.frame(0.02f);
  log = rec.take();
  EXPECT_EQ(std::count(log.begin(), log.end(), "Off:start"), 0);
  EXPECT_EQ(std::count(log.begin(), log.end(), "Off:enable"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "Off:disable"), 1);
}

}  // namespace
}  // namespace corral::test
