// The built-in player plays through the input layer like a finger: one touch at a time, never
// faster than a quick finger, and it wins.
#include <gtest/gtest.h>

#include <cmath>

#include "app/session.h"
#include "platform/ui_router.h"

namespace corral {
namespace {

TEST(AutoPlayer, WinsLevelOneWithFingerSizedMoves) {
  Options o;
  o.headless = true;
  o.autoplay = true;
  o.level = 1;
  o.levels = 1;
  o.seconds = 300;
  o.dataDir = (std::filesystem::temp_directory_path() / "corral-autoplay-test").string();
  std::filesystem::remove_all(o.dataDir);
  Session s(o);
  RecordingLog log;
  s.logSink = &log;
  ASSERT_TRUE(s.start());
  Vec2 last{};
  bool wasDown = false;
  float fastest = 0;
  while (!s.done()) {
    s.frame(1.0f / 60.0f);
    const Input& in = s.engine->ui().input();
    ASSERT_LE(in.touchCount(), 1);
    bool down = in.touchCount() == 1 && in.getTouch(0).phase != TouchPhase::Ended;
    if (down && wasDown) {
      Vec2 p = in.getTouch(0).position;
      fastest = std::max(fastest, std::hypot(p.x - last.x, p.y - last.y));
    }
    if (down) last = in.getTouch(0).position;
    wasDown = down;
  }
  EXPECT_EQ(s.finish(), 0);
  EXPECT_GT(fastest, 0.0f);
  EXPECT_LE(fastest, AutoPlayer::kMaxPixelsPerSecond / 60.0f + 0.01f);
  ASSERT_FALSE(log.lines.empty());
  EXPECT_EQ(log.lines.back(), "You Win...83");
  EXPECT_EQ(s.settings->getInt("HighLevel", 1), 2);
}

}  // namespace
}  // namespace corral
