#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "level/destroyer.h"
#include "level_fixture.h"
#include "platform/calls.h"
#include "platform/game_clock.h"
#include "platform/scene_registry.h"
#include "platform/settings_keys.h"
#include "platform/settings_store.h"
#include "platform/ui_router.h"

namespace corral::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

bool contains(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

TEST_F(LevelTest, LevelOneFromFirstBodyToTheWin) {
  play(1);
  EXPECT_THAT(shownProgress(), ElementsAre("progress1"));

  catchUpTo(42);
  std::size_t mark = trace.lines.size();
  std::uint64_t base = e.clock().time().frameCount;
  catchBodyInFrame("Finish");  // body 43, caught in frame F0: the only stage advance
  run(2.0f);
  // The glide at once, the door command 1.5 s and the ground command 2 s later.
  EXPECT_THAT(trace.framed(mark, base),
              ElementsAre("F0 sound blocks", "F0 log Counter...43", "F0 counted 43",
                          "F0 routine Collector LerpPlayer1", "F0 image progress2 on",
                          "F12 call Collector DoorMove", "F12 routine doorLerp OpenDoor1",
                          "F16 call Collector Wait", "F16 routine Collector MovePlayer1"));
  EXPECT_EQ(Destroyer::level, 1);
  EXPECT_THAT(shownProgress(), ElementsAre("progress1", "progress2"));

  mark = trace.lines.size();
  EXPECT_FALSE(catchBody("Finish"));  // body 44: removed, nothing beyond the count
  EXPECT_THAT(trace.texts(mark), ElementsAre("sound blocks", "log Counter...44", "counted 44"));

  catchUpTo(82);
  mark = trace.lines.size();
  base = e.clock().time().frameCount;
  catchBodyInFrame("Finish");  // body 83: the win
  run(4.25f);
  // Fireworks after the handler has returned, in the same frame's due calls; the window
  // 4.2 s later (the 34th frame of 1/8 s).
  EXPECT_THAT(trace.framed(mark, base),
              ElementsAre("F0 sound blocks", "F0 log Counter...83", "F0 counted 83",
                          "F0 log You Win...83", "F0 won 83", "F0 call Collector FireWorks",
                          "F0 sound FireWorks_Sound", "F0 particles particles 2",
                          "F0 particles particles1 2", "F0 particles particles2 2",
                          "F0 particles particles3 2", "F34 call UI LevelCompleteWindow"));

  mark = trace.lines.size();
  catchBody("Finish");  // after the win: counted, nothing else
  run(5.0f);
  EXPECT_THAT(trace.texts(mark), ElementsAre("sound blocks", "log Counter...84", "counted 84"));

  std::vector<std::string> expected;
  for (int i = 1; i <= 83; ++i) expected.push_back("Counter..." + std::to_string(i));
  expected.push_back("You Win...83");
  expected.push_back("Counter...84");
  EXPECT_EQ(log.lines, expected);
}

// Every level: each stage advance at its threshold with its numbered names, door and
// image, the win at the last threshold, and nothing at any other count.
TEST_F(LevelTest, EveryLevelAdvancesAndWinsAtItsThresholds) {
  for (int n = 1; n <= kLevelCount; ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    const LevelInfo& l = levelInfo(n);
    play(n);
    EXPECT_EQ(controller().className(), l.controllerClass);
    EXPECT_NE(collector().getComponent(l.steeringClass), nullptr);
    EXPECT_THAT(shownProgress(), ElementsAre("progress1"));

    for (int k = 1; k <= l.stageCount(); ++k) {
      std::size_t mark = trace.lines.size();
      catchUpTo(l.stageThreshold(k) - 1);
      for (const std::string& t : trace.texts(mark))
        ASSERT_EQ(t.rfind("routine", 0), std::string::npos) << t;

      mark = trace.lines.size();
      catchBody("Finish");
      const std::string count = std::to_string(l.stageThreshold(k));
      EXPECT_THAT(trace.texts(mark),
                  ElementsAre("sound blocks", "log Counter..." + count, "counted " + count,
                              "routine Collector " + numbered("LerpPlayer", k),
                              "image " + progressFieldName(k + 1) + " on"));
      EXPECT_EQ(stageSignal(n), k);  // no steering touch: the raises add up

      mark = trace.lines.size();
      run(2.0f);
      const std::string door = n == 1 ? "DoorMove" : numbered("DoorMove", k);
      const std::string wait = n == 1 ? "Wait" : numbered("Wait", k);
      EXPECT_THAT(
          trace.texts(mark),
          ElementsAre("call Collector " + door,
                      "routine " + doorFieldName(k - 1) + " " + numbered("OpenDoor", k),
                      "call Collector " + wait, "routine Collector " + numbered("MovePlayer", k)));
      std::vector<std::string> shown;
      for (int j = 1; j <= k + 1; ++j) shown.push_back(progressFieldName(j));
      EXPECT_EQ(shownProgress(), shown);
    }

    catchUpTo(l.winThreshold() - 1);
    std::size_t mark = trace.lines.size();
    catchBody("Finish");
    const std::string win = std::to_string(l.winThreshold());
    EXPECT_THAT(trace.texts(mark),
                ElementsAre("sound blocks", "log Counter..." + win, "counted " + win,
                            "log You Win..." + win, "won " + win));
    run(4.25f);
    EXPECT_TRUE(contains(trace.texts(mark), "call UI LevelCompleteWindow"));
    EXPECT_EQ(shownProgress().size(), static_cast<std::size_t>(l.progressImageCount()));
  }
}

TEST_F(LevelTest, HostileBodyShakesResetsTheSignalAndOpensGameOverWithoutStoppingPlay) {
  play(2);
  catchUpTo(84);  // stage advance 1: the signal is raised and not yet taken
  ASSERT_EQ(DestroyerLevel2::level, 1);
  collector().setPosition({0, 0, 30});

  std::size_t mark = trace.lines.size();
  std::uint64_t base = e.clock().time().frameCount;
  catchBodyInFrame("Enemy");
  EXPECT_EQ(e.scenes().find("Body"), nullptr);
  EXPECT_EQ(DestroyerLevel2::level, 0);
  EXPECT_EQ(controller().count(), 84);
  run(1.125f);
  EXPECT_THAT(trace.framed(mark, base),
              ElementsAre("F0 caught", "F0 vibrate", "F0 call CameraShake ShakeIt",
                          "F9 call UI GameOverWindow"));

  // The raise was withdrawn: the next drag keeps the collector in stage 1's corridor.
  e.ui().input().touchDown(0, {360, 640});
  e.frame(kDt);
  e.ui().input().touchMove(0, {361, 640});
  e.frame(kDt);
  EXPECT_FLOAT_EQ(collector().position().z, 6.16f);

  // After the loss bodies still count, advance the stage and win on top of the game over.
  mark = trace.lines.size();
  catchBody("Finish");
  EXPECT_THAT(trace.texts(mark), ElementsAre("sound blocks", "log Counter...85", "counted 85"));
  catchUpTo(126);
  EXPECT_TRUE(contains(trace.texts(mark), "routine Collector LerpPlayer2"));
  catchUpTo(212);
  run(4.25f);
  EXPECT_TRUE(contains(trace.texts(mark), "call UI LevelCompleteWindow"));

  mark = trace.lines.size();
  catchBody("Enemy");  // after the win: still a loss
  run(1.25f);
  EXPECT_TRUE(contains(trace.texts(mark), "call UI GameOverWindow"));
}

TEST_F(LevelTest, BodiesWithOtherTagsAreIgnored) {
  play(3);
  for (const char* tag : {"Player", "Bridge", "", "finish", "enemy", "Finish "}) {
    SCOPED_TRACE(tag);
    std::size_t mark = trace.lines.size();
    EXPECT_TRUE(catchBody(tag));
    EXPECT_THAT(trace.texts(mark), IsEmpty());
  }
  EXPECT_EQ(controller().count(), 0);
  EXPECT_EQ(device.vibrations, 0);
}

struct Gate {
  const char* key;
  int stored;  // -1: never stored
  bool on;
};

TEST_F(LevelTest, SoundGovernsOnlyTheCollectionSound) {
  for (Gate g : {Gate{keys::kSound, -1, true}, Gate{keys::kSound, 1, true},
                 Gate{keys::kSound, 0, false}, Gate{keys::kSound, 2, false}}) {
    SCOPED_TRACE(g.stored);
    if (g.stored >= 0) e.settings().setInt(g.key, g.stored);
    play(1);
    std::size_t mark = trace.lines.size();
    catchUpTo(83);
    run(0.25f);
    const std::vector<std::string> t = trace.texts(mark);
    EXPECT_EQ(std::count(t.begin(), t.end(), "sound blocks"), g.on ? 83 : 0);
    EXPECT_EQ(std::count(t.begin(), t.end(), "sound FireWorks_Sound"), 1);  // whatever SOUND holds
  }
}

TEST_F(LevelTest, VibrateGovernsVibrationAndShakeTogether) {
  for (Gate g : {Gate{keys::kVibrate, -1, true}, Gate{keys::kVibrate, 1, true},
                 Gate{keys::kVibrate, 0, false}, Gate{keys::kVibrate, 2, false}}) {
    SCOPED_TRACE(g.stored);
    if (g.stored >= 0) e.settings().setInt(g.key, g.stored);
    play(1);
    std::size_t mark = trace.lines.size();
    catchBody("Enemy");
    if (g.on) {
      EXPECT_THAT(trace.texts(mark), ElementsAre("caught", "vibrate", "call CameraShake ShakeIt"));
    } else {
      EXPECT_THAT(trace.texts(mark), ElementsAre("caught"));  // the loss, whatever the switch
    }
  }
}

// With nothing wired (no companions, no fields) every step that needs a target is skipped
// and the rest of the level runs as usual.
TEST_F(LevelTest, EmptyReferencesSkipOnlyTheirOwnSteps) {
  setScenes(false);
  play(1);
  catchUpTo(43);
  EXPECT_EQ(Destroyer::level, 1);
  catchUpTo(83);
  catchBody("Enemy");
  run(4.5f);
  EXPECT_THAT(trace.texts(),
              ::testing::IsSupersetOf({"call Collector DoorMove", "call Collector Wait",
                                       "call Collector FireWorks", "vibrate"}));
  for (const std::string& t : trace.texts())
    EXPECT_TRUE(t.rfind("routine", 0) == std::string::npos &&
                t.rfind("sound", 0) == std::string::npos)
        << t;
  EXPECT_EQ(log.lines.back(), "You Win...83");
  EXPECT_EQ(Destroyer::level, 0);
}

TEST_F(LevelTest, LevelCommandsLoadTheNextRestartOrQuit) {
  struct Case {
    int level;
    const char* op;
    int scene;
  };
  // Level 20 goes on to the scene named "Scene1", here level 1's.
  for (Case c :
       {Case{1, "LoadNextLevel", 2}, Case{19, "LoadNextLevel", 20}, Case{20, "LoadNextLevel", 1},
        Case{7, "RestartGame", 7}, Case{20, "RestartGame", 20}}) {
    SCOPED_TRACE(std::to_string(c.level) + " " + c.op);
    play(c.level);
    EXPECT_TRUE(e.calls().call(controller(), c.op));
    e.frame(kDt);
    EXPECT_EQ(e.scenes().activeIndex(), c.scene);
  }

  play(5);
  EXPECT_TRUE(e.calls().call(controller(), "ExitGame"));
  EXPECT_EQ(log.lines.back(), "Exit Game...");
  EXPECT_TRUE(e.quitRequested());
  EXPECT_THAT(trace.texts(trace.lines.size() - 2), ElementsAre("log Exit Game...", "quit"));
}

TEST_F(LevelTest, OnlyLevelTwoOffersCameraShakeByName) {
  play(2);
  EXPECT_TRUE(e.calls().call(controller(), "CameraShake"));
  EXPECT_EQ(device.vibrations, 1);
  play(3);
  EXPECT_FALSE(e.calls().call(controller(), "CameraShake"));
  EXPECT_EQ(device.vibrations, 1);
}

}  // namespace
}  // namespace corral::test
