#pragma once
// Shared scene pieces for the screens tests: UI objects, a trace that records events as
// text, and fakes registered under the class and operation names of other folders.

#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/engine.h"
#include "platform/events.h"
#include "platform/game_object.h"
#include "platform/game_output.h"
#include "platform/scene_registry.h"
#include "platform/ui.h"
#include "platform/ui_router.h"
#include "screens/ui_controll_script.h"

namespace corral::test {

/// Events as short text: "image NAME on|off", "setting KEY=N", "log LINE".
class TextTrace final : public EventSink {
 public:
  void onEvent(double, std::uint64_t, const Event& e) override {
    switch (e.kind) {
      case EventKind::Image:
        lines.push_back("image " + std::string(e.a) + (e.flag ? " on" : " off"));
        break;
      case EventKind::Setting:
        lines.push_back("setting " + std::string(e.a) + "=" + std::to_string(e.n));
        break;
      case EventKind::Log:
        lines.push_back("log " + std::string(e.a));
        break;
      default:
        break;
    }
  }
  std::vector<std::string> lines;
};

/// Stands in for the ad manager: logs what it is asked for.
class FakeAdManager : public Behaviour<FakeAdManager> {
 public:
  static std::string className() { return "ADManager"; }
  static void describe(ClassBuilder<FakeAdManager>& b) {
    b.op("DisplayInterstital_AD", [](FakeAdManager& a) { a.engine().out().log("interstitial"); });
    b.op("DisplayBanner_AD", [](FakeAdManager& a) { a.engine().out().log("banner"); });
  }
};

/// Stands in for a level controller: logs the level command pressed.
class FakeLevelController : public Behaviour<FakeLevelController> {
 public:
  static std::string className() { return "Destroyer"; }
  static void describe(ClassBuilder<FakeLevelController>& b) {
    for (const char* op : {"LoadNextLevel", "RestartGame", "ExitGame"})
      b.op(op, [op](FakeLevelController& c) { c.engine().out().log(op); });
  }
};

/// A root UI rectangle with an image, 100 x 100 reference pixels at `pos` from the centre.
inline GameObject& uiObject(Engine& e, std::string name, Vec3 pos, GameObject* parent = nullptr) {
  GameObject& o = e.scenes().createObject(std::move(name), parent);
  auto& rt = o.addComponent<RectTransform>();
  rt.localPosition = pos;
  o.addComponent<Image>();
  return o;
}

/// Screen centre of an object's rectangle on the default 720 x 1280 screen.
inline Vec2 centreOf(Engine& e, const GameObject& o) {
  return o.getComponent<RectTransform>()->screenRect(e.ui().input().screenSize()).center();
}

inline const char* const kImageNames[12] = {"LevelCompleteBackGround",
                                            "GameOverBackGround",
                                            "rateUsBackGround",
                                            "LevelComplete",
                                            "GameOver",
                                            "rateUs",
                                            "NextButton",
                                            "Restart",
                                            "rateUsButton",
                                            "ExitButton",
                                            "ExitButton1",
                                            "ExitButton2"};

/// Twelve images on a 4 x 3 grid, named after their fields, set on a new window controller.
inline UIControllScript& windowController(Engine& e) {
  UIControllScript& ui = e.scenes().createObject("UI").addComponent<UIControllScript>();
  for (int i = 0; i < 12; ++i) {
    Vec3 pos{-240.0f + 160.0f * static_cast<float>(i % 4),
             -300.0f + 300.0f * static_cast<float>(i / 4), 0};
    GameObject& o = uiObject(e, kImageNames[i], pos);
    ui.*UIControllScript::kImages[static_cast<std::size_t>(i)] = o.getComponent<Image>();
  }
  return ui;
}

inline Image& imageNamed(Engine& e, std::string_view name) {
  return *e.scenes().find(name)->getComponent<Image>();
}

inline std::vector<std::string> shownImages(Engine& e) {
  std::vector<std::string> out;
  for (const char* n : kImageNames)
    if (imageNamed(e, n).shown()) out.emplace_back(n);
  return out;
}

/// `count` scenes built alike, so a test can sit at any scene index.
inline std::vector<SceneDef> alikeScenes(int count, const std::function<void(Engine&)>& build) {
  std::vector<SceneDef> scenes;
  for (int i = 0; i < count; ++i) scenes.push_back({"S" + std::to_string(i), build});
  return scenes;
}

inline constexpr float kDt = 1.0f / 60;

}  // namespace corral::test
