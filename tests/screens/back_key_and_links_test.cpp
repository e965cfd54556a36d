/*
 * Drives the Android back key and the link buttons through a whole engine, and judges them by what
 * gets out: log lines, shown images, pending calls and opened addresses. BackKeyScene builds one
 * level holding the window controller, the back component and a probe; the tests then feed it keys
 * frame by frame. The link test builds its own menu with a recording device and presses each
 * button at its screen centre.
 */
#include <gtest/gtest.h>

#include "platform/build_settings.h"
#include "platform/calls.h"
#include "platform/headless/recording.h"
#include "platform/scene_registry.h"
#include "platform/ui_router.h"
#include "screens/rate_us_script.h"
#include "screens/url_open_script.h"
#include "screens_fixture.h"

namespace corral::test {
namespace {

/// Updated after the back key's component: records whether the rate-us window was already
/// on screen during the update pass.
class UpdateProbe : public Behaviour<UpdateProbe> {
 public:
  static std::string className() { return "UpdateProbe"; }
  void update() override { seen.push_back(imageNamed(engine(), "rateUs").shown()); }
  std::vector<bool> seen;
};

struct BackKeyScene {
  // Declared before the engine, which keeps a pointer to it: members are destroyed in reverse
  // order, so the log outlives the engine.
  RecordingLog log;
  Engine engine{Services{.log = &log}};

  explicit BackKeyScene(bool android, bool withWindows = true) {
    engine.ui().input().setAndroid(android);
    engine.scenes().setScenes({{"Level", [withWindows](Engine& e) {
                                  // Built even when withWindows is false, because the probe and
                                  // rateUsShown() dereference the image named "rateUs". Only the
                                  // link from the back component is left out.
                                  UIControllScript& ui = windowController(e);
                                  auto& back =
                                      e.scenes().createObject("Back").addComponent<RateUsScript>();
                                  if (withWindows) back.showRateUsMenu = ui;
                                  e.scenes().createObject("Probe").addComponent<UpdateProbe>();
                                }}});
    engine.loadSceneNow(0);
    // Runs one frame before any key. What the probe records here must be cleared by a test that
    // counts its entries.
    engine.frame(kDt);
  }
  void frame(bool backKey) {
    if (backKey) engine.ui().input().keyDown(Key::Escape);
    engine.frame(kDt);
  }
  bool rateUsShown() { return imageNamed(engine, "rateUs").shown(); }
  std::vector<bool>& probe() {
    return engine.scenes().find("Probe")->getComponent<UpdateProbe>()->seen;
  }
};

TEST(BackKey, OpensTheRateUsWindowOnlyOnAndroidAndOnlyOnItsDownFrame) {
  for (bool android : {true, false}) {
    SCOPED_TRACE(android);
    BackKeyScene s(android);
    s.frame(true);
    // No key release is sent in between, so these frames also cover a key that stays down.
    s.frame(false);  // held or not, later frames do not count again
    s.frame(false);
    EXPECT_EQ(s.log.lines.size(), android ? 1u : 0u);
    EXPECT_EQ(s.rateUsShown(), android);
    if (android) {
      EXPECT_EQ(s.log.lines[0], "Pressed Android Back Button.");
      // The order is that of kImageNames, which shownImages() walks, not the order in which the
      // images were turned on.
      EXPECT_EQ(shownImages(s.engine), (std::vector<std::string>{"rateUsBackGround", "rateUs",
                                                                 "rateUsButton", "ExitButton2"}));
    }
  }
}

TEST(BackKey, WindowShowsAtTheDueCallsAfterUpdateAndRepeatsOnlyLog) {
  BackKeyScene s(true);
  // Drops what was recorded while the scene was set up, so the vector below holds the press frame
  // alone.
  s.probe().clear();
  s.frame(true);
  EXPECT_EQ(s.probe(), std::vector<bool>{false});  // not yet during the press frame's update
  EXPECT_TRUE(s.rateUsShown());                    // but by the end of that frame
  // Opens the result window by operation name, with the rate-us window already up.
  s.engine.calls().call(s.engine.scenes().find("UI")->getComponent<UIControllScript>(),
                        "GameOverWindow");
  s.frame(true);
  s.frame(true);
  EXPECT_EQ(s.log.lines.size(), 3u);
  // The four rate-us images listed in the first test, plus four of the result window.
  EXPECT_EQ(shownImages(s.engine).size(), 8u);  // the result window stays under it
  EXPECT_EQ(s.engine.calls().pendingCalls(), 0u);
}

TEST(BackKey, WithoutAWindowControllerStillLogsAndSchedulesNothing) {
  BackKeyScene s(true, /*withWindows=*/false);
  s.engine.ui().input().keyDown(Key::Escape);
  s.engine.frame(kDt);
  EXPECT_EQ(s.log.lines, std::vector<std::string>{"Pressed Android Back Button."});
  EXPECT_FALSE(s.rateUsShown());
  EXPECT_EQ(s.engine.calls().pendingCalls(), 0u);
}

TEST(StoreLinks, EachButtonOpensItsBuildAddressUnchanged) {
  struct Case {
    const char* op;
    const char* address;
  };
  const Case cases[] = {{"PuzzleGame", build::kPuzzleUrl},
                        {"ColorPaintGame", build::kColorPaintUrl},
                        {"RateUSLink", build::kRateUsUrl}};
  // Both recorders come before the engine that points to them, so they are destroyed after it.
  RecordingDevice device;
  RecordingLog log;
  Engine e(Services{.log = &log, .device = &device});
  e.scenes().setScenes({{"Menu", [&cases](Engine& en) {
                           auto& links =
                               en.scenes().createObject("Links").addComponent<URLOPenScript>();
                           // Buttons are 100 wide and 200 apart, spanning -250 to -150, -50 to 50
                           // and 150 to 250, so a press at one centre cannot hit another.
                           float x = -200;
                           for (const Case& c : cases) {
                             auto& b = uiObject(en, c.op, {x, 0, 0}).addComponent<Button>();
                             b.target = links;
                             b.op = c.op;
                             x += 200;
                           }
                         }}});
  e.loadSceneNow(0);
  e.frame(kDt);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    // Cleared for each case, so the comparison below also proves that one press opens exactly one
    // address.
    device.urls.clear();
    ASSERT_TRUE(e.ui().pressAt(centreOf(e, *e.scenes().find(c.op))));
    EXPECT_EQ(device.urls, std::vector<std::string>{c.address});
    // A web address: every desktop and phone browser opens it, and a phone hands a store
    // page to its store application; a store-only scheme opens nowhere else.
    const std::string a = c.address;
    // With a start position of 0, rfind can match only at the very beginning, which makes this a
    // prefix check.
    EXPECT_EQ(a.rfind("https://", 0), 0u) << a;
    EXPECT_EQ(a.find_first_of(" \"'<>"), std::string::npos) << a;
  }
  EXPECT_TRUE(log.lines.empty());  // opening logs nothing
}

}  // namespace
}  // namespace corral::test
