// The level's HUD and effects read the game as the player plays it: the progress bar fills
// with the count, and a swallowed body is seen going into the collector after it is gone.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "content/game_scenes.h"
#include "content/pause_panel.h"
#include "content/progress_feed.h"
#include "content/scene_names.h"
#include "level/level_table.h"
#include "platform/effects.h"
#include "platform/engine.h"
#include "platform/game_clock.h"
#include "platform/game_object.h"
#include "platform/physics.h"
#include "platform/scene_registry.h"
#include "platform/settings_store.h"
#include "platform/ui.h"
#include "platform/ui_router.h"

namespace corral::content {
namespace {

TEST(ProgressFill, ClearedFullCurrentByTheCountInsideItLaterEmpty) {
  const std::array<std::int32_t, 3> t{43, 83, 100};
  struct Case {
    int reached;
    std::int32_t count;
    std::array<float, 3> fill;
    const char* label;
  } cases[] = {
      {1, 0, {0, 0, 0}, "Stage 1: 0 / 43"},  // a level opens with an empty bar
      {1, 20, {20.0f / 43, 0, 0}, "Stage 1: 20 / 43"},
      {1, 42, {42.0f / 43, 0, 0}, "Stage 1: 42 / 43"},
      {2, 43, {1, 0, 0}, "Stage 2: 43 / 83"},  // the advance: the next stage starts empty
      {2, 63, {1, 0.5f, 0}, "Stage 2: 63 / 83"},
      {3, 91, {1, 1, 8.0f / 17}, "Stage 3: 91 / 100"},
      {3, 100, {1, 1, 1}, "Stage 3: 100 / 100"},  // the win
      {3, 130, {1, 1, 1}, "Stage 3: 100 / 100"},  // bodies caught after it count no further
      {0, 5, {0, 0, 0}, ""},                      // no image shown: nothing reached
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("reached " + std::to_string(c.reached) + ", count " + std::to_string(c.count));
    for (int j = 1; j <= 3; ++j)
      EXPECT_FLOAT_EQ(progressFill(t, c.reached, c.count, j),
                      c.fill[static_cast<std::size_t>(j - 1)])
          << j;
    EXPECT_EQ(progressLabel(t, c.reached, c.count), c.label);
  }
}

class LevelOne : public ::testing::Test {
 protected:
  void SetUp() override {
    e.scenes().setScenes(gameScenes());
    ASSERT_TRUE(e.loadSceneNow(1));
    e.frame(1.0f / 60.0f);
    col = e.scenes().find(kCollector);
    ASSERT_NE(col, nullptr);
    for (const auto& c : col->components())
      if (auto* cc = dynamic_cast<Collider*>(c.get()); cc && cc->isTrigger) trigger = cc;
    ASSERT_NE(trigger, nullptr);
  }
  /// The collector takes `n` of the field's bodies.
  void take(int n) {
    for (GameObject* o : std::vector<GameObject*>(e.scenes().objects())) {
      if (n == 0) break;
      if (o->removed() || !o->compareTag("Finish")) continue;
      e.reportTrigger(TriggerPhase::Enter, *trigger, *o->getComponent<Collider>());
      --n;
    }
    e.frame(1.0f / 60.0f);
  }
  float fill(int j) { return e.scenes().find(progressFieldName(j))->getComponent<Image>()->fill; }
  std::string label() { return e.scenes().find("ProgressCount")->getComponent<Image>()->text; }

  Engine e;
  GameObject* col = nullptr;
  Collider* trigger = nullptr;
};

TEST_F(LevelOne, TheBarFillsWithTheCountAndStartsTheNextStageEmpty) {
  EXPECT_EQ(fill(1), 0.0f);
  EXPECT_EQ(fill(2), 0.0f);
  EXPECT_EQ(label(), "Stage 1: 0 / 43");
  take(20);
  EXPECT_FLOAT_EQ(fill(1), 20.0f / 43);
  EXPECT_EQ(label(), "Stage 1: 20 / 43");
  take(22);
  EXPECT_FLOAT_EQ(fill(1), 42.0f / 43);
  EXPECT_EQ(fill(2), 0.0f);
  EXPECT_EQ(label(), "Stage 1: 42 / 43");
  take(1);
  EXPECT_EQ(fill(1), 1.0f);
  EXPECT_EQ(fill(2), 0.0f);
  EXPECT_EQ(label(), "Stage 2: 43 / 83");
  take(40 + 4);  // the win, and four more caught while the fireworks play
  EXPECT_EQ(fill(2), 1.0f);
  EXPECT_EQ(label(), "Stage 2: 83 / 83");
}

// The bar reads on any ground: opaque, in equal segments, and the label in a pill of its own
// covers none of them (nor their boundaries), on a tall and on a narrow screen.
TEST_F(LevelOne, TheLabelCoversNoSegmentAndTheBarIsOpaque) {
  const GameObject* bar = e.scenes().find("ProgressBar");
  EXPECT_EQ(bar->getComponent<Image>()->color.a, 1.0f);
  for (Vec2 screen : {Vec2{720, 1280}, Vec2{390, 844}}) {
    const Rect pill =
        e.scenes().find("ProgressPill")->getComponent<RectTransform>()->screenRect(screen);
    const Rect text =
        e.scenes().find("ProgressCount")->getComponent<RectTransform>()->screenRect(screen);
    EXPECT_TRUE(text.x >= pill.x && text.x + text.w <= pill.x + pill.w && text.y >= pill.y &&
                text.y + text.h <= pill.y + pill.h);
    const Rect b = bar->getComponent<RectTransform>()->screenRect(screen);
    const bool apart = pill.x + pill.w <= b.x || b.x + b.w <= pill.x || pill.y + pill.h <= b.y ||
                       b.y + b.h <= pill.y;
    EXPECT_TRUE(apart) << screen.x;
    float width = -1;
    for (int j = 1; j <= 2; ++j) {
      const Rect seg =
          e.scenes().find(progressFieldName(j))->getComponent<RectTransform>()->screenRect(screen);
      if (width >= 0) {
        EXPECT_FLOAT_EQ(seg.w, width);
      }
      width = seg.w;
    }
  }
}

TEST_F(LevelOne, ASwallowedBodyIsGoneAtOnceAndSeenFallingIntoTheMouth) {
  GameObject* body = nullptr;
  for (GameObject* o : e.scenes().objects())
    if (o->compareTag("Finish")) body = o;
  ASSERT_NE(body, nullptr);
  const ObjectRef ref = body;
  e.reportTrigger(TriggerPhase::Enter, *trigger, *body->getComponent<Collider>());
  EXPECT_EQ(e.scenes().resolve(ref), nullptr);  // removed in the report's own removal point
  ASSERT_EQ(e.effects().swallows().items().size(), 1u);
  const Swallow& s = e.effects().swallows().items().front();
  const float before = length(SwallowEffects::look(s).pos - col->position());
  e.frame(1.0f / 60.0f);
  for (int i = 0; i < 6; ++i) e.frame(1.0f / 60.0f);
  SwallowLook mid = SwallowEffects::look(e.effects().swallows().items().front());
  ASSERT_TRUE(mid.body);
  EXPECT_LT(length(mid.pos - col->position()), before);  // on its way in
  EXPECT_LT(mid.size.x, s.size.x);                       // and shrinking
  for (int i = 0; i < 8; ++i) e.frame(1.0f / 60.0f);
  SwallowLook late = SwallowEffects::look(e.effects().swallows().items().front());
  EXPECT_FALSE(late.body);  // inside: only the flash at the mouth is left
  EXPECT_TRUE(late.flash);
  for (int i = 0; i < 12; ++i) e.frame(1.0f / 60.0f);
  EXPECT_TRUE(e.effects().swallows().items().empty());
}

// Between the win and its level-complete window (4.2 s) the fireworks play: the HUD's pause
// and retry buttons are gone, so a tap there cannot reload the level before the window stores
// the next one; the window then offers its own buttons.
TEST_F(LevelOne, NoRetryBetweenTheWinAndItsWindow) {
  auto button = [&](const char* name) { return e.scenes().find(name)->getComponent<Image>(); };
  auto centre = [&](const char* name) {
    return e.scenes()
        .find(name)
        ->getComponent<RectTransform>()
        ->screenRect(e.ui().input().screenSize())
        .center();
  };
  take(82);
  EXPECT_TRUE(button(kRestartButton)->shown());
  EXPECT_TRUE(button(kPauseButton)->shown());
  const Vec2 retry = centre(kRestartButton), pause = centre(kPauseButton);
  take(1);  // the win
  EXPECT_FALSE(button(kRestartButton)->shown());
  EXPECT_FALSE(button(kPauseButton)->shown());
  for (int i = 0; i < 60 * 5; ++i) {
    if (i % 20 == 0) {
      for (Vec2 at : {retry, pause}) {
        e.ui().input().touchDown(0, at);
        e.frame(1.0f / 60.0f);
        e.ui().input().touchUp(0, at);
      }
    }
    e.frame(1.0f / 60.0f);
    ASSERT_EQ(e.scenes().activeIndex(), 1);
    ASSERT_FALSE(e.clock().paused());
    ASSERT_EQ(e.scenes().find(kCollector), col) << "the level was not reloaded";
  }
  EXPECT_TRUE(button("NextButton")->shown());
  EXPECT_EQ(e.settings().getInt("HighLevel", 1), 2);
  EXPECT_FALSE(button(kRestartButton)->shown());
}

TEST_F(LevelOne, NoRetryFromTheHudOnceAHostileBodyIsCaught) {
  GameObject& h = e.scenes().createObject("Hostile");
  h.setTag("Enemy");
  auto& c = h.addComponent<Collider>();
  e.reportTrigger(TriggerPhase::Enter, *trigger, c);
  e.frame(1.0f / 60.0f);
  EXPECT_FALSE(e.scenes().find(kRestartButton)->getComponent<Image>()->shown());
  EXPECT_FALSE(e.scenes().find(kPauseButton)->getComponent<Image>()->shown());
  for (int i = 0; i < 80; ++i) e.frame(1.0f / 60.0f);
  EXPECT_TRUE(e.scenes().find("Restart")->getComponent<Image>()->shown())
      << "the game-over window's";
}

}  // namespace
}  // namespace corral::content
