// The first level's hint: shown only on an unwon level 1, until the first drag.
#include "screens/drag_hint.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/scene_registry.h"
#include "platform/settings_store.h"
#include "platform/ui_router.h"
#include "screens/start_menu_script.h"
#include "screens_fixture.h"

namespace corral::test {
namespace {

// One engine with three alike scenes, each holding the hint, so a case can sit at any index from 0
// to 2. The constructor loads the chosen scene and runs one frame, so the hint has settled before
// the first check.
struct HintScene {
  TextTrace trace;
  Engine engine{Services{.events = &trace}};
  HintScene(int index, std::optional<int> storedHighLevel) {
    // Stored before the load, so the value is in place when the scene's components start. An empty
    // optional leaves the key absent.
    if (storedHighLevel) engine.settings().setInt(StartMenuScript::saveLevels, *storedHighLevel);
    engine.scenes().setScenes(alikeScenes(3, [](Engine& e) {
      auto& hint = e.scenes().createObject("Hint").addComponent<DragHint>();
      hint.label = uiObject(e, "Label", {0, -400, 0}).getComponent<Image>();
      hint.hand = uiObject(e, "Hand", {0, -500, 0}).getComponent<Image>();
      hint.handHome = {0, -500, 0};
    }));
    engine.loadSceneNow(index);
    engine.frame(kDt);
  }
  bool shown() { return imageNamed(engine, "Label").shown() && imageNamed(engine, "Hand").shown(); }
  // Not the negation of shown(): with just one of the two images visible, both return false.
  // Checking the two together catches a half-shown hint.
  bool hidden() {
    return !imageNamed(engine, "Label").shown() && !imageNamed(engine, "Hand").shown();
  }
  Vec3 hand() { return engine.scenes().find("Hand")->getComponent<RectTransform>()->localPosition; }
};

TEST(DragHint, ShownOnlyOnLevelOneWhileItHasNeverBeenWon) {
  struct Case {
    int scene;
    std::optional<int> stored;
    bool shown;
  };
  const Case cases[] = {
      {1, std::nullopt, true},  // a fresh install
      {1, 1, true},             // stored, but level 1 not yet completed
      {1, 2, false},            // level 1 won
      {1, 21, false},           // every level won
      {2, std::nullopt, false},
      {0, std::nullopt, false},
      {2, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("scene " + std::to_string(c.scene) + ", HighLevel " +
                 (c.stored ? std::to_string(*c.stored) : std::string("absent")));
    HintScene s(c.scene, c.stored);
    EXPECT_EQ(s.shown(), c.shown);
    EXPECT_EQ(s.hidden(), !c.shown);
    // The key must be present exactly when the case stored it, so showing the hint on a fresh
    // install must not create it.
    EXPECT_EQ(s.engine.settings().has(StartMenuScript::saveLevels), c.stored.has_value())
        << "read, never written";
  }
}

TEST(DragHint, StaysUntilTheFirstDragThenGoesForGood) {
  HintScene s(1, std::nullopt);
  Engine& e = s.engine;
  const Vec3 before = s.hand();
  // Twenty frames are a third of a second of game time.
  for (int i = 0; i < 20; ++i) e.frame(kDt);
  EXPECT_NE(s.hand().x, before.x) << "the hand swipes";
  e.pause(PauseReason::Player);
  const Vec3 still = s.hand();
  // Frames keep running during the pause, so a hand moved by unscaled time would be caught here.
  for (int i = 0; i < 20; ++i) e.frame(kDt);
  EXPECT_EQ(s.hand().x, still.x) << "and stands still with the game";
  e.resume(PauseReason::Player);

  const Vec2 at{360, 300};
  e.ui().input().touchDown(0, at);  // a finger resting or tapping is not a drag
  e.frame(kDt);
  e.frame(kDt);
  // Released at the point where it went down, so the touch never moved.
  e.ui().input().touchUp(0, at);
  e.frame(kDt);
  e.frame(kDt);
  EXPECT_TRUE(s.shown());
  e.ui().input().touchDown(0, at);
  e.frame(kDt);
  // Moves 40 pixels along y alone: a drag in that direction is enough to dismiss the hint.
  e.ui().input().touchMove(0, at + Vec2{0, 40});
  e.frame(kDt);
  EXPECT_TRUE(s.hidden());
  e.ui().input().touchUp(0, at);
  // Goes on after the release, so a hint that returned once the finger lifted would fail the last
  // check.
  for (int i = 0; i < 10; ++i) e.frame(kDt);
  EXPECT_TRUE(s.hidden()) << "never again in this visit";
}

}  // namespace
}  // namespace corral::test
