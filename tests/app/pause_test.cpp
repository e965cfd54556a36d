// A pause holds the game still: a level played with pauses, read in game time, is the same
// run as one played straight through, and the paused time is counted apart.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "app/session.h"
#include "platform/calls.h"
#include "platform/game_clock.h"
#include "platform/scene_registry.h"
#include "platform/ui_router.h"

namespace corral {
namespace {

// What the pause panel shows and hides: a look of the pause, not an event of the game.
const std::set<std::string> kPanelImages{"PausePanel", "PauseTitle", "ResumeButton",
                                         "PauseRetryButton"};

struct Played {
  std::vector<std::string> trace;  // without the pause and resume lines
  int pauses = 0;
  nlohmann::json stats;
};

// Level 1 won by the built-in player, as on a phone; every `every` frames (0: never) the game
// pauses for `length` frames, by turns for the window's focus and for the pause button. With
// `panel` the pause button is pressed and the back key closes the panel in the last frame.
Played playLevelOne(const std::string& name, int every, int length, bool panel = false) {
  const auto dir = std::filesystem::temp_directory_path() / ("corral-pause-" + name);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  Options o;
  o.headless = true;
  o.autoplay = true;
  o.level = 1;
  o.levels = 1;
  o.seconds = 300;
  o.android = true;
  o.dataDir = dir.string();
  o.trace = (dir / "trace.jsonl").string();
  o.stats = (dir / "stats.json").string();
  Played p;
  {
    Session s(o);
    RecordingLog log;
    s.logSink = &log;
    EXPECT_TRUE(s.start());
    int frame = 0;
    while (!s.done()) {
      ++frame;
      if (every > 0 && frame % every == 0) {
        const PauseReason why = (frame / every) % 2 ? PauseReason::Focus : PauseReason::Player;
        const double clock = s.engine->clock().time().time;
        const std::uint64_t count = s.engine->clock().time().frameCount;
        const std::size_t calls = s.engine->calls().pendingCalls();
        // Once the run is decided (the fireworks before the window) the HUD offers no pause
        // button: the game is paused as a lost focus would pause it.
        const GameObject* pauseButton = s.engine->scenes().find("PauseButton");
        const bool byPanel = panel && why == PauseReason::Player && pauseButton &&
                             pauseButton->getComponent<Image>()->shown();
        if (byPanel) {
          const Rect button = pauseButton->getComponent<RectTransform>()->screenRect(
              s.engine->ui().input().screenSize());
          EXPECT_TRUE(s.engine->ui().pressAt(button.center()));
        } else {
          s.engine->pause(why);
        }
        for (int i = 0; i < length; ++i) {
          if (byPanel && i == length - 1) s.engine->ui().input().keyDown(Key::Escape);
          s.frame(1.0f / 60.0f);
        }
        EXPECT_EQ(s.engine->clock().time().time, clock) << "the clock stood still";
        EXPECT_EQ(s.engine->clock().time().frameCount, count);
        EXPECT_EQ(s.engine->calls().pendingCalls(), calls) << "no delayed call ran";
        if (byPanel) {
          EXPECT_FALSE(s.engine->clock().paused()) << "the back key closed the panel";
        }
        s.engine->resume(why);  // if it did, this changes nothing
        ++p.pauses;
      }
      s.frame(1.0f / 60.0f);
    }
    EXPECT_EQ(s.finish(), 0);
    EXPECT_EQ(log.lines.back(), "You Win...83");
  }
  std::ifstream trace(o.trace);
  for (std::string line; std::getline(trace, line);) {
    const auto j = nlohmann::json::parse(line);
    const bool panelImage =
        j["event"] == "image" && kPanelImages.count(j["name"].get<std::string>());
    if (j["event"] != "pause" && j["event"] != "resume" && !panelImage) p.trace.push_back(line);
  }
  std::ifstream stats(o.stats);
  p.stats = nlohmann::json::parse(stats);
  return p;
}

TEST(Pause, APausedRunIsTheSameRunInGameTime) {
  const Played straight = playLevelOne("straight", 0, 0);
  // Pauses of 0.4 s every 0.7 s of play land in every kind of moment: mid-drag, mid-glide,
  // between a threshold and its delayed door, during the fireworks before the window.
  const Played paused = playLevelOne("paused", 41, 23);
  ASSERT_GT(paused.pauses, 15);
  ASSERT_EQ(paused.trace.size(), straight.trace.size());
  for (std::size_t i = 0; i < straight.trace.size(); ++i)
    ASSERT_EQ(paused.trace[i], straight.trace[i]) << "event " << i;
  EXPECT_EQ(straight.stats["paused_seconds"].get<double>(), 0.0);
  EXPECT_NEAR(paused.stats["paused_seconds"].get<double>(), paused.pauses * 23 / 60.0, 1e-3);
  EXPECT_EQ(paused.stats["frames"], straight.stats["frames"]) << "paused frames are not the game's";
  EXPECT_EQ(paused.stats["game_seconds"], straight.stats["game_seconds"]);
}

// The pause panel opened by its button and closed by a phone's back key: the back presses
// reach nothing of the game (no log line, no rate-us window), so the run is the same.
TEST(Pause, BackKeyClosingThePanelLeavesTheRunUnchanged) {
  const Played straight = playLevelOne("straight-panel", 0, 0);
  const Played paused = playLevelOne("panel", 41, 23, /*panel=*/true);
  ASSERT_GT(paused.pauses, 15);
  ASSERT_EQ(paused.trace.size(), straight.trace.size());
  for (std::size_t i = 0; i < straight.trace.size(); ++i)
    ASSERT_EQ(paused.trace[i], straight.trace[i]) << "event " << i;
  EXPECT_NEAR(paused.stats["paused_seconds"].get<double>(), paused.pauses * 23 / 60.0, 1e-3);
}

}  // namespace
}  // namespace corral
