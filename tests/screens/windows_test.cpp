/*
 * Checks the result windows: which images each one shows, in what order completing a level stores,
 * shows and requests an ad, and which buttons take presses. WindowScene loads one of 23 alike
 * scenes, runs a frame and clears the trace, so a test sees only the events it causes. The scene
 * index doubles as the level number: completing index 7 stores 8, while 21 and 22 lie above the
 * last level.
 */
#include <gtest/gtest.h>

#include <optional>

#include "platform/build_settings.h"
#include "platform/calls.h"
#include "platform/headless/recording.h"
#include "platform/scene_registry.h"
#include "platform/settings_store.h"
#include "platform/ui_router.h"
#include "screens/start_menu_script.h"
#include "screens/url_open_script.h"
#include "screens/window_buttons.h"
#include "screens_fixture.h"

namespace corral::test {
namespace {

// The scene builder captures this, so an instance has to stay where it was constructed.
struct WindowScene {
  TextTrace trace;
  RecordingLog log;
  RecordingDevice device;
  // Takes the addresses of the three recorders, so they must be declared above it; they are then
  // also destroyed after the engine.
  Engine engine{Services{.log = &log, .device = &device, .events = &trace}};
  Ref<UIControllScript> ui;

  /// Scenes 0..22 alike: a window controller, an ad manager, a level controller, store links.
  explicit WindowScene(int index, bool withAdManager = true) {
    engine.scenes().setScenes(alikeScenes(23, [this, withAdManager](Engine& e) {
      UIControllScript& w = windowController(e);
      if (withAdManager) w.adManger = e.scenes().createObject("Ads").addComponent<FakeAdManager>();
      auto& level = e.scenes().createObject("Collector").addComponent<FakeLevelController>();
      auto& links = e.scenes().createObject("Links").addComponent<URLOPenScript>();
      bindWindowButtons(w, level, links);
      // Set anew by each scene build, so windows() resolves to the controller of the scene built
      // last.
      ui = w;
    }));
    engine.loadSceneNow(index);
    engine.frame(kDt);
    // Drops the events of building and starting the scene, which would otherwise precede the ones
    // under test.
    trace.lines.clear();
  }
  UIControllScript& windows() { return *engine.scenes().resolve(ui); }
  // Presses at the centre of the named object instead of calling its button, so a hidden button
  // can refuse. The name must exist in the scene.
  bool press(std::string_view name) {
    return engine.ui().pressAt(centreOf(engine, *engine.scenes().find(name)));
  }
};

TEST(ResultWindows, StartHidesAllAndEachWindowShowsItsFourImagesInOrder) {
  struct Case {
    const char* op;
    std::vector<std::string> images;
  };
  const Case cases[] = {
      {"LevelCompleteWindow",
       {"LevelCompleteBackGround", "LevelComplete", "NextButton", "ExitButton"}},
      {"GameOverWindow", {"GameOverBackGround", "GameOver", "Restart", "ExitButton1"}},
      {"RateUsWindow", {"rateUsBackGround", "rateUs", "rateUsButton", "ExitButton2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    WindowScene s(3);
    EXPECT_TRUE(shownImages(s.engine).empty());
    ASSERT_TRUE(s.engine.calls().call(s.windows(), c.op));
    std::vector<std::string> shownEvents;
    // Keeps only lines that begin with "image "; completing level 3 also traces a setting line and
    // an ad request.
    for (const std::string& l : s.trace.lines)
      if (l.rfind("image ", 0) == 0) shownEvents.push_back(l);
    std::vector<std::string> expected;
    for (const std::string& n : c.images) expected.push_back("image " + n + " on");
    EXPECT_EQ(shownEvents, expected);
    // Sorted by field order, the four are exactly what is on screen (no other exit button).
    std::vector<std::string> visible = shownImages(s.engine);
    EXPECT_EQ(visible.size(), 4u);
    for (const std::string& n : c.images)
      EXPECT_NE(std::find(visible.begin(), visible.end(), n), visible.end()) << n;
  }
}

TEST(ResultWindows, LevelCompleteStoresThenShowsThenAsksForTheInterstitial) {
  WindowScene s(7);
  // Scheduled by name, so this also covers the delayed call path.
  s.engine.calls().invoke(s.windows(), "LevelCompleteWindow",
                          4.2f);  // as the level controller schedules it
  // The loop has to outlast the 4.2 s delay: 260 frames do so only if kDt is above about 0.0162 s.
  for (int i = 0; i < 260; ++i) s.engine.frame(kDt);
  // The trace merges settings, images and log in one sequence, so the order across all three is
  // checked, and an extra event fails.
  EXPECT_EQ(s.trace.lines,
            (std::vector<std::string>{"setting HighLevel=8", "image LevelCompleteBackGround on",
                                      "image LevelComplete on", "image NextButton on",
                                      "image ExitButton on", "log interstitial"}));
}

// Index 20 still stores 21, a value the start menu answers with level 1. Index 2 over a stored 21
// gives 3, so the highest value is not kept.
TEST(ResultWindows, ResumeLevelWrittenByLevelComplete) {
  struct Case {
    int sceneIndex;
    std::optional<int> before;
    std::optional<int> after;
  };
  const Case cases[] = {
      {7, std::nullopt, 8},
      {1, std::nullopt, 2},
      {20, std::nullopt, 21},  // the last level passes the test too
      {2, 21, 3},              // a lower level replaces a higher value
      {21, 5, 5},              // above the last level: nothing stored
      {22, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sceneIndex);
    WindowScene s(c.sceneIndex);
    if (c.before) s.engine.settings().setInt(StartMenuScript::saveLevels, *c.before);
    s.windows().LevelCompleteWindow();
    EXPECT_EQ(s.engine.settings().has(StartMenuScript::saveLevels), c.after.has_value());
    if (c.after) {
      // No case expects -1, so a missing key cannot pass as a match.
      EXPECT_EQ(s.engine.settings().getInt(StartMenuScript::saveLevels, -1), *c.after);
    }
  }
}

TEST(ResultWindows, MissingAdManagerOrImagesSkipOnlyTheirStep) {
  WindowScene s(4, /*withAdManager=*/false);
  // Empties the image reference, not the operation of similar name; the other three images must
  // still appear.
  s.windows().LevelComplete = {};
  s.windows().LevelCompleteWindow();
  EXPECT_EQ(s.engine.settings().getInt(StartMenuScript::saveLevels, -1), 5);
  EXPECT_EQ(shownImages(s.engine),
            (std::vector<std::string>{"LevelCompleteBackGround", "NextButton", "ExitButton"}));
  EXPECT_TRUE(s.log.lines.empty());
}

TEST(ResultWindows, WindowsStackAndRepeatsChangeNothing) {
  WindowScene s(5);
  s.windows().GameOverWindow();
  s.windows().LevelCompleteWindow();
  s.windows().RateUsWindow();
  s.windows().GameOverWindow();
  // Three windows of four images each make 12: no window hides another, and the repeated game over
  // adds nothing.
  EXPECT_EQ(shownImages(s.engine).size(), 12u);
}

TEST(ResultWindows, ButtonsCallTheirOperationsOnlyWhileShown) {
  WindowScene s(6);
  for (const char* n :
       {"NextButton", "Restart", "rateUsButton", "ExitButton", "ExitButton1", "ExitButton2"})
    EXPECT_FALSE(s.press(n)) << n;  // hidden buttons take no press
  EXPECT_TRUE(s.log.lines.empty());

  s.windows().GameOverWindow();
  EXPECT_TRUE(s.press("Restart"));
  EXPECT_TRUE(s.press("ExitButton1"));
  // The game over window has its own exit button, so those of the level complete window stay
  // hidden and refuse the press.
  EXPECT_FALSE(s.press("NextButton"));
  EXPECT_FALSE(s.press("ExitButton"));
  EXPECT_EQ(s.log.lines, (std::vector<std::string>{"RestartGame", "ExitGame"}));

  s.log.lines.clear();
  s.windows().LevelCompleteWindow();
  s.windows().RateUsWindow();
  for (const char* n : {"NextButton", "ExitButton", "ExitButton2", "rateUsButton"})
    EXPECT_TRUE(s.press(n)) << n;
  // The interstitial comes from opening the level complete window, before any press. Of the four
  // presses, three are logged; rateUsButton shows up in the device's URL list instead.
  EXPECT_EQ(s.log.lines,
            (std::vector<std::string>{"interstitial", "LoadNextLevel", "ExitGame", "ExitGame"}));
  EXPECT_EQ(s.device.urls, (std::vector<std::string>{build::kRateUsUrl}));
}

}  // namespace
}  // namespace corral::test
