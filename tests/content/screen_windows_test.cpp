// The level screen's windows as the player meets them: whichever windows are shown together,
// every button stays reachable; the rate-us card sits beside the result windows; the pause
// panel holds the game still and answers alone.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "content/game_scenes.h"
#include "content/pause_panel.h"
#include "content/scene_names.h"
#include "platform/ad_overlay_layout.h"
#include "platform/calls.h"
#include "platform/engine.h"
#include "platform/game_clock.h"
#include "platform/game_object.h"
#include "platform/headless/recording.h"
#include "platform/input.h"
#include "platform/scene_registry.h"
#include "platform/ui.h"
#include "platform/ui_router.h"

namespace corral::content {
namespace {

bool overlap(Rect a, Rect b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

struct Window {
  const char* op;
  std::array<const char*, 4> images;  // background, title, then the two buttons
};
const std::array<Window, 3> kWindows{{
    {"LevelCompleteWindow",
     {"LevelCompleteBackGround", "LevelComplete", "NextButton", "ExitButton"}},
    {"GameOverWindow", {"GameOverBackGround", "GameOver", "Restart", "ExitButton1"}},
    {"RateUsWindow", {"rateUsBackGround", "rateUs", "rateUsButton", "ExitButton2"}},
}};

struct LevelScreen {
  RecordingLog log;
  Engine e{Services{.log = &log}};
  explicit LevelScreen(int level, Vec2 screen = {720, 1280}) {
    e.scenes().setScenes(gameScenes());
    e.ui().input().setScreenSize(screen);
    EXPECT_TRUE(e.loadSceneNow(level));
    e.frame(1.0f / 60.0f);
  }
  Rect rect(const char* name) {
    GameObject* o = e.scenes().find(name);
    EXPECT_NE(o, nullptr) << name;
    return o ? o->getComponent<RectTransform>()->screenRect(e.ui().input().screenSize()) : Rect{};
  }
  bool shown(const char* name) { return e.scenes().find(name)->getComponent<Image>()->shown(); }
  void call(const char* op) {
    ComponentRef ui;
    for (const auto& c : e.scenes().find("UiControll")->components())
      if (c->className() == "UIControllScript") ui = c.get();
    ASSERT_TRUE(e.calls().call(ui, op));
  }
  void tap(const char* name) {
    const Vec2 at = rect(name).center();
    e.ui().input().touchDown(0, at);
    e.frame(1.0f / 60.0f);
    e.ui().input().touchUp(0, at);
    e.frame(1.0f / 60.0f);
  }
};

// Every combination of shown windows, on a phone in portrait, a tall phone and a landscape
// screen: no image of one window lies on a button of another, nor on the level's own
// buttons or the banner strip, and every button is wholly on screen.
TEST(LevelWindows, NoWindowCoversAnotherWindowsButtons) {
  for (Vec2 screen : {Vec2{720, 1280}, Vec2{1080, 2400}, Vec2{1280, 720}}) {
    for (unsigned mask = 1; mask < 8; ++mask) {
      SCOPED_TRACE(std::to_string(static_cast<int>(screen.x)) + "x" +
                   std::to_string(static_cast<int>(screen.y)) + " windows " + std::to_string(mask));
      LevelScreen s(1, screen);
      for (std::size_t w = 0; w < kWindows.size(); ++w)
        if (mask & (1u << w)) s.call(kWindows[w].op);
      for (std::size_t w = 0; w < kWindows.size(); ++w) {
        if (!(mask & (1u << w))) continue;
        for (const char* button : {kWindows[w].images[2], kWindows[w].images[3]}) {
          ASSERT_TRUE(s.shown(button));
          const Rect b = s.rect(button);
          EXPECT_TRUE(b.x >= 0 && b.y >= 0 && b.x + b.w <= screen.x && b.y + b.h <= screen.y)
              << button;
          EXPECT_FALSE(overlap(b, adBannerRect(screen))) << button << " under the banner";
          for (const char* hud : {kRestartButton, kPauseButton})
            EXPECT_FALSE(overlap(b, s.rect(hud))) << button << " on " << hud;
          for (std::size_t other = 0; other < kWindows.size(); ++other) {
            if (other == w || !(mask & (1u << other))) continue;
            for (const char* image : kWindows[other].images)
              EXPECT_FALSE(overlap(b, s.rect(image))) << image << " covers " << button;
          }
        }
      }
    }
  }
}

// The rate-us window is a low card: beside each result window, not over the field's middle.
TEST(LevelWindows, RateUsCardSitsBesideEachResultWindow) {
  LevelScreen s(1);
  const Rect card = s.rect("rateUsBackGround");
  for (const char* panel : {"LevelCompleteBackGround", "GameOverBackGround"})
    EXPECT_FALSE(overlap(card, s.rect(panel))) << panel;
  EXPECT_LE(card.h, 1280 * 0.1f);
  EXPECT_LT(card.y + card.h, 1280 * 0.2f);
}

TEST(PausePanel, PausesOpensAndOnlyItsButtonsAnswer) {
  LevelScreen s(1);
  for (const char* part : {"PausePanel", "PauseTitle", "ResumeButton", "PauseRetryButton"})
    EXPECT_FALSE(s.shown(part)) << part;
  s.tap(kPauseButton);
  ASSERT_TRUE(s.e.clock().pausedFor(PauseReason::Player));
  for (const char* part : {"PausePanel", "PauseTitle", "ResumeButton", "PauseRetryButton"})
    EXPECT_TRUE(s.shown(part)) << part;
  for (int i = 0; i < 12; ++i) s.e.frame(1.0f / 60.0f);
  EXPECT_FALSE(s.e.scenes()
                   .find(kPauseButton)
                   ->getComponent<Button>()
                   ->pressFeedback(s.e.clock().frameClock()))
      << "the pause button looks normal while the panel is open";
  const double clock = s.e.clock().time().time;
  s.tap(kRestartButton);  // the level's own retry waits under the panel
  EXPECT_TRUE(s.e.clock().paused());
  EXPECT_EQ(s.e.clock().time().time, clock);
  s.tap("ResumeButton");
  EXPECT_FALSE(s.e.clock().paused());
  EXPECT_FALSE(s.shown("PausePanel"));
  EXPECT_EQ(s.e.scenes().activeIndex(), 1);

  s.tap(kPauseButton);
  ASSERT_TRUE(s.e.clock().paused());
  s.e.scenes().find(kCollector)->setTag("Before");
  s.tap("PauseRetryButton");
  EXPECT_FALSE(s.e.clock().paused());
  s.e.frame(1.0f / 60.0f);  // the load completes at the next frame's start
  EXPECT_EQ(s.e.scenes().activeIndex(), 1) << "the level again, never the start menu";
  EXPECT_FALSE(s.e.scenes().find(kCollector)->compareTag("Before")) << "a fresh scene";
  EXPECT_FALSE(s.shown("PausePanel"));
}

// A fresh install: the hint is part of level 1 only.
TEST(DragHintScene, OnlyLevelOneCarriesTheHint) {
  for (int level = 1; level <= 20; ++level) {
    LevelScreen s(level);
    GameObject* label = s.e.scenes().find("DragHintLabel");
    EXPECT_EQ(label != nullptr, level == 1) << level;
    if (label) {
      EXPECT_TRUE(s.shown("DragHintLabel"));
    }
  }
}

// On a phone the back key closes the open pause panel and play goes on; it never reaches the
// game while paused, so no rate-us window opens under the panel. Once playing, it is the
// game's back key again.
TEST(PausePanel, BackKeyClosesThePanelAndReachesNothingElse) {
  LevelScreen s(1);
  s.e.ui().input().setAndroid(true);
  s.tap(kPauseButton);
  ASSERT_TRUE(s.e.clock().pausedFor(PauseReason::Player));
  const double clock = s.e.clock().time().time;
  const std::uint64_t frames = s.e.clock().time().frameCount;
  const std::size_t calls = s.e.calls().pendingCalls();
  s.e.ui().input().keyDown(Key::Escape);
  s.e.frame(1.0f / 60.0f);
  EXPECT_FALSE(s.e.clock().paused());
  for (const char* part : {"PausePanel", "PauseTitle", "ResumeButton", "PauseRetryButton"})
    EXPECT_FALSE(s.shown(part)) << part;
  EXPECT_EQ(s.e.clock().time().time, clock) << "the closing frame is not the game's";
  EXPECT_EQ(s.e.clock().time().frameCount, frames);
  EXPECT_EQ(s.e.calls().pendingCalls(), calls) << "nothing scheduled";
  s.e.frame(1.0f / 60.0f);
  EXPECT_TRUE(s.log.lines.empty()) << "the game never saw that back press";
  EXPECT_FALSE(s.shown("rateUsBackGround"));

  s.e.ui().input().keyDown(Key::Escape);
  s.e.frame(1.0f / 60.0f);
  EXPECT_EQ(s.log.lines, std::vector<std::string>{"Pressed Android Back Button."});
  EXPECT_TRUE(s.shown("rateUsBackGround"));
  EXPECT_FALSE(s.e.clock().paused()) << "in play the back key pauses nothing";
}

}  // namespace
}  // namespace corral::content
