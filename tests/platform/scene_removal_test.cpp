// Removals: what goes leaves every list it was in, the rest keep their order round after
// round, and what a removal itself sets off (an object made, another destroyed, a component
// added to the departing) is dealt with at the right removal point.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/audio_source.h"
#include "platform/calls.h"
#include "platform/environment.h"
#include "platform/scene_registry.h"
#include "platform/ui.h"
#include "recorder.h"

namespace corral::test {
namespace {

using Names = std::vector<std::string>;

Names objectNames(const SceneRegistry& s) {
  Names out;
  for (const GameObject* o : s.objects()) out.push_back(o->name());
  return out;
}

/// The object of that name, shown or not.
GameObject* named(const SceneRegistry& s, std::string_view name) {
  for (GameObject* o : s.objects())
    if (o->name() == name) return o;
  return nullptr;
}

template <class T>
Names ownerNames(const std::vector<T*>& list) {
  Names out;
  for (const T* c : list)
    if (!c->removed()) out.push_back(c->gameObject().name());
  return out;
}

/// The objects whose Rec took an update in one frame, in the order they took it.
Names updatedIn(Engine& e, RecLogScope& rec) {
  rec.take();
  e.frame(0.02f);
  Names out;
  for (const std::string& s : rec.take())
    if (s.ends_with(":update")) out.push_back(s.substr(0, s.find(':')));
  return out;
}

/// Makes an object named `heir` as it is destroyed.
struct Heir : Behaviour<Heir> {
  static std::string className() { return "Heir"; }
  std::string heir;
  void onDestroy() override { addRec(engine(), heir); }
};

/// Its routine's local destroys `partner` when the routine is ended: as its owner goes.
struct Leaver : Behaviour<Leaver> {
  static std::string className() { return "Leaver"; }
  static void describe(ClassBuilder<Leaver>& b) { b.routine("Wait", &Leaver::Wait); }
  ObjectRef partner;
  Routine Wait() {
    struct TakesPartner {
      Leaver* self;
      ~TakesPartner() {
        SceneRegistry& s = self->engine().scenes();
        if (GameObject* p = s.resolve(self->partner)) s.destroy(*p);
      }
    } local{this};
    for (;;) co_await nextFrame();
  }
};

TEST(SceneRemovals, TheRestKeepTheirOrderRoundAfterRound) {
  RecLogScope rec;
  Engine e;
  e.scenes().setScenes({{"S", [](Engine& en) {
                           for (char n = 'A'; n <= 'J'; ++n) addRec(en, std::string(1, n));
                         }}});
  e.loadSceneNow(0);
  e.frame(0.02f);
  struct Round {
    const char* what;
    Names destroy;
    bool readObjects;  // reading the list closes its emptied places
    Names left;        // in creation order, which is also the order they update in
  };
  // Later rounds remove next to places emptied before: a place closed wrongly would let a
  // removal empty a living object's place or keep a freed one.
  const Round rounds[] = {
      {"the first", {"A"}, true, {"B", "C", "D", "E", "F", "G", "H", "I", "J"}},
      {"the last, unread", {"J"}, false, {"B", "C", "D", "E", "F", "G", "H", "I"}},
      {"two in the middle, unread", {"E", "C"}, false, {"B", "D", "F", "G", "H", "I"}},
      {"past half of the list emptied", {"B", "D"}, false, {"F", "G", "H", "I"}},
      {"beside the closed places", {"F", "I"}, true, {"G", "H"}},
      {"all that is left", {"H", "G"}, true, {}},
  };
  for (const Round& r : rounds) {
    SCOPED_TRACE(r.what);
    for (const std::string& n : r.destroy) e.scenes().destroy(*e.scenes().find(n));
    EXPECT_EQ(updatedIn(e, rec), r.left);
    for (const std::string& n : r.destroy) EXPECT_EQ(e.scenes().find(n), nullptr);
    for (const std::string& n : r.left) EXPECT_NE(e.scenes().find(n), nullptr);
    if (r.readObjects) {
      EXPECT_EQ(objectNames(e.scenes()), r.left);
    }
  }
  addRec(e, "K");  // one made after everything went takes the first place
  EXPECT_EQ(updatedIn(e, rec), Names{"K"});
  EXPECT_EQ(objectNames(e.scenes()), Names{"K"});
}

TEST(SceneRemovals, RemovedComponentsLeaveEveryListTheyWereIn) {
  RecLogScope rec;
  Engine e;
  e.scenes().setScenes({{"S", [](Engine& en) {
                           for (const char* n : {"P", "Q", "R"}) {
                             GameObject& o = en.scenes().createObject(n);
                             o.addComponent<Image>();
                             o.addComponent<Camera>();
                             o.addComponent<Environment>();
                             o.addComponent<Rec>();
                           }
                           // awake, waiting to start until it is shown
                           addRec(en, "Hidden").gameObject().setActive(false);
                         }}});
  struct Case {
    const char* what;
    Names destroy;
    Names left;  // of P, Q, R, in creation order
  };
  const Case cases[] = {
      {"the first", {"P"}, {"Q", "R"}},
      {"the middle", {"Q"}, {"P", "R"}},
      {"the last", {"R"}, {"P", "Q"}},
      {"all, and the one waiting to start", {"R", "P", "Q", "Hidden"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    e.loadSceneNow(0);
    e.frame(0.02f);
    for (const std::string& n : c.destroy) e.scenes().destroy(*named(e.scenes(), n));
    Names updated = updatedIn(e, rec);
    EXPECT_EQ(updated, c.left);
    const SceneRegistry& s = e.scenes();
    for (const Names& list :
         {ownerNames(s.images()), ownerNames(s.cameras()), ownerNames(s.environments())})
      EXPECT_EQ(list, c.left);
    EXPECT_EQ(s.images().size(), c.left.size());
    EXPECT_EQ(s.cameras().size(), c.left.size());
    EXPECT_EQ(s.environments().size(), c.left.size());
    // The one waiting to start starts when shown, unless it went.
    if (GameObject* hidden = named(s, "Hidden"); !hidden) {
      EXPECT_EQ(std::count(c.destroy.begin(), c.destroy.end(), "Hidden"), 1);
    } else {
      hidden->setActive(true);
      updated = updatedIn(e, rec);
      EXPECT_EQ(updated.back(), "Hidden");
    }
  }
}

TEST(SceneRemovals, WhatARemovalSetsOffIsHandledAtTheRightPoint) {
  RecLogScope rec;
  Engine e;
  e.scenes().setScenes({{"S", [](Engine& en) {
                           for (const char* n : {"A", "B", "C"}) addRec(en, n);
                         }}});
  struct Case {
    const char* what;
    std::function<void(Engine&)> act;  // between frames
    Names leftAfterOne, leftAfterTwo;  // objects after one frame and after two
    Log callsOfTheDeparted;            // what A, B and the added hear, over both frames
  };
  const Case cases[] = {
      {"an object made as one is destroyed stays, last in creation order",
       [](Engine& en) {
         GameObject& b = *en.scenes().find("B");
         b.addComponent<Heir>().heir = "D";
         en.scenes().spawn({});  // awake, so that it hears of its end
         en.scenes().destroy(b);
       },
       {"A", "C", "D"},
       {"A", "C", "D"},
       {"B:disable", "B:destroy", "D:awake", "D:enable", "D:start"}},
      {"an object destroyed as a departing one's routine ends goes at the next point",
       [](Engine& en) {
         GameObject& b = *en.scenes().find("B");
         Leaver& l = b.addComponent<Leaver>();
         l.partner = en.scenes().find("A");
         en.scenes().spawn({});
         en.calls().startRoutine(&l, "Wait");
         en.scenes().destroy(b);
       },
       {"C"},  // the frame has a removal point after its fixed steps and another at its end
       {"C"},
       {"B:disable", "B:destroy", "A:disable", "A:destroy"}},
      {"a component added to an object already marked goes with it, uncalled",
       [](Engine& en) {
         GameObject& b = *en.scenes().find("B");
         en.scenes().destroy(b);
         b.addComponent<Rec>();
       },
       {"A", "C"},
       {"A", "C"},
       {"B:disable", "B:destroy"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    e.loadSceneNow(0);
    e.frame(0.02f);
    rec.take();
    c.act(e);
    e.frame(0.02f);
    EXPECT_EQ(objectNames(e.scenes()), c.leftAfterOne);
    e.frame(0.02f);
    EXPECT_EQ(objectNames(e.scenes()), c.leftAfterTwo);
    Log departed;
    for (const std::string& s : rec.take())
      if (!s.starts_with("C:") && !s.ends_with(":update") && !s.ends_with(":fixed"))
        departed.push_back(s);
    EXPECT_EQ(departed, c.callsOfTheDeparted);
  }
}

}  // namespace
}  // namespace corral::test
