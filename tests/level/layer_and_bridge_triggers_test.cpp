/*
 * Drives two trigger handlers on one gate object by reporting trigger phases straight to the
 * engine, so no body has to be placed or moved into contact. Each scene holds the gate with both
 * handlers attached, and a test adds tagged bodies, reports Enter, Stay or Exit, then reads back
 * the body's layer or whether it still exists.
 */
#include <gtest/gtest.h>

#include "level/change_ball_layer.h"
#include "level/circles_destroyer.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/physics.h"
#include "platform/scene_registry.h"

namespace corral {
namespace {

struct TriggerScene {
  TriggerScene() {
    // The callback stores the gate's components through the captured this, so the pointers are
    // null until loadSceneNow below has run it.
    e.scenes().setScenes({{"Field", [this](Engine& en) {
                             GameObject& gate = en.scenes().createObject("Gate");
                             trigger = &gate.addComponent<Collider>();
                             trigger->isTrigger = true;
                             layers = &gate.addComponent<ChangeBallLayer>();
                             bridges = &gate.addComponent<CirclesDestroyer>();
                           }}});
    e.loadSceneNow(0);
    e.frame(1.0f / 60);
  }
  Collider& body(const char* tag, int layer) {
    Collider* c = nullptr;
    // The callback has to run before spawn returns, since c is dereferenced right after.
    e.scenes().spawn([&](Engine& en) {
      GameObject& o = en.scenes().createObject("Body");
      o.setTag(tag);
      o.setLayer(layer);
      c = &o.addComponent<Collider>();
    });
    return *c;
  }
  void report(TriggerPhase p, Collider& other) { e.reportTrigger(p, *trigger, other); }

  Engine e;
  Collider* trigger = nullptr;
  ChangeBallLayer* layers = nullptr;
  CirclesDestroyer* bridges = nullptr;
};

TEST(ChangeBallLayer, SwitchesTheLayerOfPlayerBodiesOnly) {
  struct Case {
    const char* tag;
    int enterLayer, exitLayer;  // -1: the scene leaves the field unset
    int inside, after;
  };
  for (Case c :
       {Case{"Player", 8, 9, 8, 9}, Case{"Player", -1, -1, 0, 0}, Case{"Player", 9, 3, 9, 3},
        Case{"player", 8, 9, 3, 3}, Case{"Enemy", 8, 9, 3, 3}, Case{"", 8, 9, 3, 3}}) {
    SCOPED_TRACE(c.tag);
    TriggerScene s;
    // An unset field acts as layer 0: in the -1 case the body goes from 3 to 0 on Enter and is
    // still 0 after Exit.
    if (c.enterLayer >= 0) s.layers->LayerOnEnter = c.enterLayer;
    if (c.exitLayer >= 0) s.layers->LayerOnExit = c.exitLayer;
    Collider& b = s.body(c.tag, 3);
    GameObject& child = s.e.scenes().createObject("Child", &b.gameObject());
    // 5 appears nowhere in the table, so a change that spread to children would show.
    child.setLayer(5);
    s.report(TriggerPhase::Enter, b);
    EXPECT_EQ(b.gameObject().layer(), c.inside);
    s.report(TriggerPhase::Stay, b);
    s.report(TriggerPhase::Exit, b);
    EXPECT_EQ(b.gameObject().layer(), c.after);
    EXPECT_EQ(child.layer(), 5);  // only the body's own object changes
  }
}

TEST(CirclesDestroyer, RemovesBridgeBodiesReportedInside) {
  TriggerScene s;
  // Held as a reference to resolve again before each use, because Stay destroys the object and a
  // Collider& would dangle.
  ObjectRef bridge = s.body("Bridge", 0).gameObject();
  s.report(TriggerPhase::Enter, *s.e.scenes().resolve(bridge)->getComponent<Collider>());
  ASSERT_NE(s.e.scenes().resolve(bridge), nullptr);  // entering alone removes nothing
  s.report(TriggerPhase::Stay, *s.e.scenes().resolve(bridge)->getComponent<Collider>());
  EXPECT_EQ(s.e.scenes().resolve(bridge), nullptr);

  for (const char* tag : {"bridge", "Player", "Finish"}) {
    Collider& other = s.body(tag, 0);
    ObjectRef ref = other.gameObject();
    for (int i = 0; i < 50; ++i) s.report(TriggerPhase::Stay, other);
    EXPECT_NE(s.e.scenes().resolve(ref), nullptr) << tag;
  }
}

}  // namespace
}  // namespace corral
