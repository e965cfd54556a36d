// A level's feedback beyond the game's own calls: a hostile body breaks with a flash, shards
// and a sound of its own, buttons click, and the result windows say which level and what
// happened. The hit and the click are heard only while "SOUND" reads exactly 1; the fireworks
// whatever it holds. None of it enters the trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/game_scenes.h"
#include "content/scene_names.h"
#include "level/level_table.h"
#include "platform/effects.h"
#include "platform/engine.h"
#include "platform/events.h"
#include "platform/game_object.h"
#include "platform/headless/recording.h"
#include "platform/physics.h"
#include "platform/scene_registry.h"
#include "platform/settings_keys.h"
#include "platform/settings_store.h"
#include "platform/ui.h"
#include "platform/ui_router.h"

namespace corral::content {
namespace {

// Keeps the kinds of just those events that isGameEvent rejects, in order of arrival, so a test
// can tell from the list's length what one action added.
struct Trace : EventSink {
  void onEvent(double, std::uint64_t, const Event& ev) override {
    if (!isGameEvent(ev.kind)) kinds.push_back(ev.kind);
  }
  std::vector<EventKind> kinds;
};

// Plays level 2 once for each tested value of kSound, with sounds and events recorded. The
// recorders are declared before the engine that points to them, so they are built first and
// destroyed last.
class Feedback : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    // The value is stored before the scene loads, so the level starts with it in place; -1 leaves
    // the key absent.
    if (GetParam() != -1) e.settings().setInt(keys::kSound, GetParam());
    e.scenes().setScenes(gameScenes());
    ASSERT_TRUE(e.loadSceneNow(2));
    e.frame(1.0f / 60.0f);
    col = e.scenes().find(kCollector);
    // The collector can hold more than one collider; contacts have to be reported on the one
    // marked as a trigger.
    for (const auto& c : col->components())
      if (auto* cc = dynamic_cast<Collider*>(c.get()); cc && cc->isTrigger) trigger = cc;
    ASSERT_NE(trigger, nullptr);
  }
  int played(const char* clip) const {
    return static_cast<int>(std::count(audio.played.begin(), audio.played.end(), clip));
  }
  // The test is for exactly 1, not for any nonzero value: 2 counts as off, and an absent key
  // counts as on through its default.
  bool soundOn() const { return GetParam() == -1 || GetParam() == 1; }

  RecordingAudio audio;
  Trace trace;
  Engine e{Services{.audio = &audio, .events = &trace}};
  GameObject* col = nullptr;
  Collider* trigger = nullptr;
};

TEST_P(Feedback, AHitBreaksTheHostileBodyAndIsHeardAndTheGameOverWindowSaysWhy) {
  GameObject* hostile = nullptr;
  for (GameObject* o : e.scenes().objects())
    if (o->compareTag(kEnemyTag)) hostile = o;
  ASSERT_NE(hostile, nullptr);
  // The position is copied now because the report below removes the body, and the effects are
  // measured from this point.
  const Vec3 at = hostile->position();
  const std::size_t events = trace.kinds.size();
  // The contact is reported by hand, with no physics involved, and its results are checked before
  // any frame runs.
  e.reportTrigger(TriggerPhase::Enter, *trigger, *hostile->getComponent<Collider>());
  // Only the pointers are compared; the removed body is never read through the old one.
  EXPECT_EQ(e.scenes().find("Hostile") == hostile, false) << "the body is gone at once";
  EXPECT_EQ(played("hit"), soundOn() ? 1 : 0);
  EXPECT_EQ(played("blocks"), 0);
  EXPECT_EQ(trace.kinds.size(), events + 1) << "the vibration alone is an event";
  ASSERT_EQ(e.effects().hits().items().size(), 1u);
  EXPECT_TRUE(e.effects().swallows().items().empty()) << "not a swallow";
  // The flash and the shards where it was, flying out and falling back, then gone.
  const Hit& h = e.effects().hits().items().front();
  EXPECT_NEAR(length(h.at - at), 0.0f, 1e-4f);
  float size = 0, alpha = 0;
  // The effect is now 0.1 s old. The list's front is fetched again after each frame instead of
  // being kept across it.
  e.frame(0.1f);
  EXPECT_TRUE(HitEffects::flash(e.effects().hits().items().front(), size, alpha));
  ShardLook first, later;
  ASSERT_TRUE(HitEffects::shard(e.effects().hits().items().front(), 0, first));
  e.frame(0.1f);
  ASSERT_TRUE(HitEffects::shard(e.effects().hits().items().front(), 0, later));
  EXPECT_GT(length(later.pos - at), length(first.pos - at));
  // Ten more frames bring the time since the hit to 1.2 s, past both the shards' life and the
  // window's 1.1 s delay.
  for (int i = 0; i < 10; ++i) e.frame(0.1f);
  EXPECT_TRUE(e.effects().hits().items().empty());
  // The game-over window (1.1 s on) names the level and what happened.
  const Image* title = e.scenes().find("GameOver")->getComponent<Image>();
  EXPECT_TRUE(title->shown());
  EXPECT_EQ(title->caption, "Level 2: you hit a spiked block");
  EXPECT_GT(e.scenes().find("GameOverBackGround")->getComponent<Image>()->backdrop, 0.0f);
}

TEST_P(Feedback, ButtonsClickAndTheFireworksPlayWhateverSoundHolds) {
  // The retry button's place is taken while it is still on screen, so the last check can press the
  // same spot after the win.
  const Rect retry = e.scenes()
                         .find(kRestartButton)
                         ->getComponent<RectTransform>()
                         ->screenRect(e.ui().input().screenSize());
  // A report removes its body, so the targets are gathered first instead of being reported while
  // the scene's list is walked.
  std::vector<GameObject*> bodies;
  for (GameObject* o : e.scenes().objects())
    if (o->compareTag(kFinishTag)) bodies.push_back(o);
  const int win = levelInfo(2).winThreshold();
  ASSERT_GE(static_cast<int>(bodies.size()), win);
  for (int i = 0; i < win; ++i)
    e.reportTrigger(TriggerPhase::Enter, *trigger,
                    *bodies[static_cast<std::size_t>(i)]->getComponent<Collider>());
  // Five seconds of frames, enough for the level-complete window that follows the fireworks to
  // open.
  for (int i = 0; i < 60 * 5; ++i) e.frame(1.0f / 60.0f);
  EXPECT_EQ(played("fireworks"), 1);
  EXPECT_EQ(played("blocks"), soundOn() ? win : 0);
  const Image* title = e.scenes().find("LevelComplete")->getComponent<Image>();
  ASSERT_TRUE(title->shown());
  EXPECT_EQ(title->text, "Level 2 complete");
  EXPECT_EQ(title->caption, std::to_string(win) + " bodies collected");
  EXPECT_GT(e.scenes().find("LevelCompleteBackGround")->getComponent<Image>()->backdrop, 0.0f);
  // Nothing has clicked so far, so the single click counted below belongs to the press on the next
  // button.
  EXPECT_EQ(played("click"), 0);
  EXPECT_TRUE(e.ui().pressAt(e.scenes()
                                 .find("NextButton")
                                 ->getComponent<RectTransform>()
                                 ->screenRect(e.ui().input().screenSize())
                                 .center()));
  EXPECT_EQ(played("click"), soundOn() ? 1 : 0);
  EXPECT_FALSE(e.ui().pressAt(retry.center())) << "the HUD's retry is gone after the win";
}

// "SOUND" absent (the default 1), 1, 0 and 2.
INSTANTIATE_TEST_SUITE_P(Sound, Feedback, ::testing::Values(-1, 1, 0, 2));

}  // namespace
}  // namespace corral::content
