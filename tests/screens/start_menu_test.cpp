/*
 * Runs whole engine sessions over a scene list with the menu at index 0 and levels 1 to 20 behind
 * it. Checks which scene the play button loads, when the banner is requested and what reaches the
 * settings file. Each run installs the scenes, loads one, and steps a frame so that start-up work
 * is done before buttons are pressed. The restart tests close one engine and store in an inner
 * block, then open a second pair on the same file, so stored values have to come back from disk.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/headless/recording.h"
#include "platform/scene_registry.h"
#include "platform/settings_store.h"
#include "platform/ui_router.h"
#include "screens/settings_switch.h"
#include "screens/start_menu_script.h"
#include "screens_fixture.h"

namespace corral::test {
namespace {

/// A fresh folder for one test's settings file, removed afterwards.
class TempFolder {
 public:
  // Must be built inside a running test, since the test info is null outside one. Test name plus
  // process id keeps parallel test processes out of each other's folders.
  TempFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::filesystem::temp_directory_path() /
            ("corral-screens-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
    // Clears what an earlier process with the same id may have left behind; a missing path is no
    // error here.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() { std::filesystem::remove_all(path_); }
  std::filesystem::path file() const { return path_ / "settings.ini"; }

 private:
  std::filesystem::path path_;
};

// A file that cannot be opened gives an empty string, the same as an empty file, so a check for
// absence has to use exists instead.
std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

/// The start menu at 0 (its play button bound to PlayGame) and levels 1..20 with a window
/// controller, as the game's scene list has them.
std::vector<SceneDef> gameScenes(bool withAdManager = true) {
  std::vector<SceneDef> scenes;
  // The flag is captured by value because the builder runs later, when the scene is loaded and
  // this function has returned.
  scenes.push_back({"Menu", [withAdManager](Engine& e) {
                      auto& menu =
                          e.scenes().createObject("StartMenu").addComponent<StartMenuScript>();
                      if (withAdManager)
                        menu.adManager =
                            e.scenes().createObject("Ads").addComponent<FakeAdManager>();
                      auto& play = uiObject(e, "PlayButton", {0, 0, 0}).addComponent<Button>();
                      play.target = menu;
                      play.op = "PlayGame";
                    }});
  // With the menu at 0, the level number equals the scene index, which is what the tests compare
  // with activeIndex.
  for (int i = 1; i <= 20; ++i)
    scenes.push_back({"Level" + std::to_string(i), [](Engine& e) { windowController(e); }});
  return scenes;
}

/// The menu scene with more objects added after its own.
std::vector<SceneDef> withSwitches(std::vector<SceneDef> scenes,
                                   std::function<void(Engine&)> extra) {
  // The old builder is copied into base before the assignment replaces it; calling scenes[0].build
  // from inside the new one would recurse without end.
  scenes[0].build = [base = scenes[0].build, extra](Engine& e) {
    base(e);
    extra(e);
  };
  return scenes;
}

// A failed ASSERT leaves only this helper, and the calling test goes on. Callers step a frame
// after the press before they read the active scene.
void pressPlay(Engine& e) {
  ASSERT_TRUE(e.ui().pressAt(centreOf(e, *e.scenes().find("PlayButton"))));
}

// The loaded scene must hold an object named UI with the controller on it, so tests call this only
// while a level is active.
UIControllScript& windows(Engine& e) {
  return *e.scenes().find("UI")->getComponent<UIControllScript>();
}

TEST(StartMenu, KeysAreTheGameWideConstants) {
  // Stored files depend on these exact spellings.
  EXPECT_STREQ(StartMenuScript::Sound, "SOUND");
  EXPECT_STREQ(StartMenuScript::Vibrate, "VIBRATE");
  EXPECT_STREQ(StartMenuScript::saveLevels, "HighLevel");
  EXPECT_EQ(StartMenuScript::Sound, keys::kSound);  // the same constant the level reads
  EXPECT_EQ(StartMenuScript::Vibrate, keys::kVibrate);
}

// Stored values 1 to 20 load that scene; the others fall back to level 1 with a message, while an
// absent value falls back silently. The second 21 case adds a real scene at index 21 and still
// expects level 1, so the limit is the last level, not the length of the list.
TEST(StartMenu, PlayGameLoadsTheStoredLevelOrLevelOneWhenItNamesNoLevel) {
  struct Case {
    std::optional<int> stored;
    int scene;
    bool diagnostic;
    bool sceneAfterLevels = false;  // the list holds one more, non-level scene at 21
  };
  const Case cases[] = {
      {std::nullopt, 1, false},
      {8, 8, false},
      {1, 1, false},
      {20, 20, false},
      {21, 1, true},  // after the last level
      {21, 1, true, true},
      {0, 1, true},  // would reload the menu
      {-3, 1, true},
      {999, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "absent");
    Engine e;
    std::vector<SceneDef> scenes = gameScenes();
    if (c.sceneAfterLevels) scenes.push_back({"Credits", [](Engine&) {}});
    e.scenes().setScenes(scenes);
    if (c.stored) e.settings().setInt(StartMenuScript::saveLevels, *c.stored);
    e.loadSceneNow(0);
    e.frame(kDt);
    ::testing::internal::CaptureStderr();
    // The capture spans the press and the next frame, so the message is caught whichever of the
    // two prints it.
    pressPlay(e);
    e.frame(kDt);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(e.scenes().activeIndex(), c.scene);
    // Compares both ways: a missing message fails the bad values, and a needless one fails the
    // valid and absent cases.
    EXPECT_EQ(err.find("names no level scene") != std::string::npos, c.diagnostic) << err;
    // The stored value itself is left as it was.
    EXPECT_EQ(e.settings().has(StartMenuScript::saveLevels), c.stored.has_value());
    if (c.stored) {
      // For the stored 0 the fallback equals the expected value, so only the has check above would
      // notice a lost key there.
      EXPECT_EQ(e.settings().getInt(StartMenuScript::saveLevels, 0), *c.stored);
    }
  }
}

// Completing level 7 stores 8, play then loads 8, completing that stores 9, and the second engine
// has to resume at 9.
TEST(StartMenu, ResumeLevelFollowsCompletionsAndSurvivesARestart) {
  TempFolder dir;
  {
    // The engine gets a pointer to the store, so the store is declared first and destroyed last.
    SettingsStore store(dir.file());
    Engine e(Services{.settings = &store});
    e.scenes().setScenes(gameScenes());
    e.loadSceneNow(7);
    e.frame(kDt);
    windows(e).LevelCompleteWindow();
    e.loadSceneNow(0);
    e.frame(kDt);
    pressPlay(e);
    e.frame(kDt);
    EXPECT_EQ(e.scenes().activeIndex(), 8);  // in the same run
    windows(e).LevelCompleteWindow();
  }
  SettingsStore reopened(dir.file());  // a new process on the same folder
  Engine e(Services{.settings = &reopened});
  e.scenes().setScenes(gameScenes());
  e.loadSceneNow(0);
  e.frame(kDt);
  pressPlay(e);
  e.frame(kDt);
  EXPECT_EQ(e.scenes().activeIndex(), 9);
}

TEST(StartMenu, AsksForTheBannerAtStartAndCopesWithoutAnAdManager) {
  for (bool withAds : {true, false}) {
    RecordingLog log;
    Engine e(Services{.log = &log});
    e.scenes().setScenes(gameScenes(withAds));
    e.loadSceneNow(0);
    EXPECT_TRUE(log.lines.empty());  // not before the start step
    e.frame(kDt);
    // A second frame shows that the banner is requested once and not on every frame.
    e.frame(kDt);
    EXPECT_EQ(log.lines, withAds ? std::vector<std::string>{"banner"} : std::vector<std::string>{});
  }
}

TEST(SettingsTable, DefaultsThenEachWriterWritesItsKeyAndReadersSeeItAfterARestart) {
  TempFolder dir;
  auto menuWithSwitches = [](Engine& e) {
    auto addSwitch = [&e](auto& sw, const std::string& name) {
      GameObject& track = uiObject(e, name + "Track", {0, 0, 0});
      GameObject& h = uiObject(e, name + "Handle", {0, 0, 0}, &track);
      h.getComponent<RectTransform>()->width = 40;
      sw.toggle = track.getComponent<RectTransform>();
      sw.handle = h;
      sw.speed = 10;
    };
    addSwitch(e.scenes().createObject("Sound").addComponent<SoundButtonController>(), "Sound");
    addSwitch(e.scenes().createObject("Vibration").addComponent<VibrationButtonController>(),
              "Vibration");
  };
  // These statics outlive every engine in the process, so they are reset lest values from an
  // earlier test leak in.
  SoundButtonController::t = 0;
  VibrationButtonController::t = 0;
  {
    SettingsStore store(dir.file());
    Engine e(Services{.settings = &store});
    e.scenes().setScenes(withSwitches(gameScenes(), menuWithSwitches));
    e.loadSceneNow(0);
    e.frame(kDt);
    auto& sound = *e.scenes().find("Sound")->getComponent<SoundButtonController>();
    auto& vibration = *e.scenes().find("Vibration")->getComponent<VibrationButtonController>();
    // The flag runs opposite to the feature: false means sound is on. After one switch the file
    // holds SOUND=0 and the flag is true, as the checks after the restart expect.
    EXPECT_FALSE(sound.isOn);  // nothing stored: both features on
    EXPECT_FALSE(vibration.isOn);
    EXPECT_FALSE(std::filesystem::exists(dir.file()));  // and nothing written yet

    sound.Switching();
    // Several frames let the slide run before the file is read, so writes repeated during it would
    // show in the write count below.
    for (int i = 0; i < 10; ++i) e.frame(kDt);
    EXPECT_EQ(readFile(dir.file()), "SOUND=0\n");
    vibration.Switching();
    for (int i = 0; i < 10; ++i) e.frame(kDt);
    e.loadSceneNow(12);
    windows(e).LevelCompleteWindow();
    // Compares the whole file, so a stray key or a changed line order fails too. Completing level
    // 12 adds the 13.
    EXPECT_EQ(readFile(dir.file()), "SOUND=0\nVIBRATE=0\nHighLevel=13\n");
    EXPECT_EQ(store.diskWrites(), 3u);  // one per changed value, not one per slide frame
  }
  SettingsStore reopened(dir.file());
  Engine e(Services{.settings = &reopened});
  e.scenes().setScenes(withSwitches(gameScenes(), menuWithSwitches));
  e.loadSceneNow(0);
  e.frame(kDt);
  EXPECT_TRUE(e.scenes().find("Sound")->getComponent<SoundButtonController>()->isOn);
  EXPECT_TRUE(e.scenes().find("Vibration")->getComponent<VibrationButtonController>()->isOn);
  pressPlay(e);
  e.frame(kDt);
  EXPECT_EQ(e.scenes().activeIndex(), 13);
}

}  // namespace
}  // namespace corral::test
