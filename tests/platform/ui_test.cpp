// Presses on the user interface: the topmost shown button under the point takes them, hidden
// or inactive buttons take none, and taps reach buttons through Input.

#include "platform/ui.h"

#include <gtest/gtest.h>

#include "platform/game_clock.h"
#include "platform/scene_registry.h"
#include "platform/ui_router.h"
#include "recorder.h"

namespace corral::test {
namespace {

// Fixture of one scene with three 300 by 300 buttons stacked on the same spot, each calling "Ping"
// on its own recording target, so the log tells which button took a press. A test changes the
// buttons through obj, presses either directly with pressAt or through input followed by frames,
// then drains the log with take and compares it. The log keeps growing until it is taken, so
// anything recorded while arranging a case has to be drained before the press.
class UiTest : public ::testing::Test {
 public:
  // Tests that loop over cases call this again to get fresh buttons for each case. It reloads only
  // the scene: the engine, its input and its clock are the same objects throughout, so such tests
  // set or undo those themselves.
  void SetUp() override {
    e.scenes().setScenes(
        {{"Ui", [](Engine& en) {
            // Three buttons on one spot; each calls "Ping" on its own target.
            const struct {
              const char* name;
              const char* target;
              // Over and Tie share order 1, so between them creation order decides: Tie, made
              // last, wins and a plain press logs "T3:Ping".
              int order;
            } buttons[] = {{"Under", "T1", 0}, {"Over", "T2", 1}, {"Tie", "T3", 1}};
            for (const auto& b : buttons) {
              Rec& target = addRec(en, b.target);
              GameObject& o = en.scenes().createObject(b.name);
              auto& rt = o.addComponent<RectTransform>();
              rt.width = rt.height = 300;
              o.addComponent<Image>().order = b.order;
              auto& button = o.addComponent<Button>();
              button.target = &target;
              button.op = "Ping";
            }
          }}});
    e.loadSceneNow(0);
    e.frame(0);
    // Drops whatever the targets recorded while loading, so that later logs hold only what the
    // test caused.
    rec.take();
  }
  // The name must exist in the scene, since the result of find is dereferenced unchecked.
  GameObject& obj(const char* name) { return *e.scenes().find(name); }
  Log pingsOfPress(Vec2 at) {
    e.ui().pressAt(at);
    return rec.take();
  }

  // Declared before the engine so that it is built first and destroyed last: targets can still
  // record while the engine is torn down.
  RecLogScope rec;
  Engine e;
  // The middle of the 720 by 1280 reference screen, so each button spans 210 to 510 across and 490
  // to 790 down.
  const Vec2 centre{360, 640};
};

TEST_F(UiTest, TopmostShownButtonTakesThePress) {
  struct Case {
    const char* what;
    std::function<void(UiTest&)> arrange;
    Log expected;
  };
  const Case cases[] = {
      {"all shown: the highest order, later creation on ties", [](UiTest&) {}, {"T3:Ping"}},
      {"a hidden button takes no press",
       [](UiTest& t) { t.obj("Tie").getComponent<Image>()->setShown(false); },
       {"T2:Ping"}},
      {"inactive and non-interactable buttons neither",
       [](UiTest& t) {
         t.obj("Tie").getComponent<Button>()->interactable = false;
         t.obj("Over").setActive(false);
       },
       {"T1:Ping"}},
      {"a disabled button component neither",
       [](UiTest& t) {
         for (const char* n : {"Tie", "Over"}) t.obj(n).getComponent<Button>()->setEnabled(false);
       },
       {"T1:Ping"}},
      {"a button added later to the object made first still loses the tie",
       [](UiTest& t) {
         // T1 was created before any button object, but its Button is the newest component.
         // Expecting T3 shows that ties follow the creation of objects, not of components.
         GameObject& first = t.obj("T1");
         auto& rt = first.addComponent<RectTransform>();
         rt.width = rt.height = 300;
         first.addComponent<Image>().order = 1;
         auto& late = first.addComponent<Button>();
         late.target = first.getComponent<Rec>();
         late.op = "Ping";
       },
       {"T3:Ping"}},
      {"a removed button's place goes to the next",
       [](UiTest& t) {
         t.e.scenes().destroy(t.obj("Tie"));
         // Runs a frame after the destroy, then drains the log, so that only the press is
         // compared.
         t.e.frame(0);
         t.rec.take();
       },
       {"T2:Ping"}},
      {"all hidden: nothing",
       [](UiTest& t) {
         for (const char* n : {"Tie", "Over", "Under"})
           t.obj(n).getComponent<Image>()->setShown(false);
       },
       {}},
  };
  for (const Case& c : cases) {
    SetUp();
    c.arrange(*this);
    EXPECT_EQ(pingsOfPress(centre), c.expected) << c.what;
  }
}

TEST_F(UiTest, PressesFollowTheScreenScale) {
  // The half width is 150, so x = 511 falls just past the right edge at 510.
  EXPECT_FALSE(e.ui().pressAt({centre.x + 151, centre.y}));  // 300 reference pixels wide
  e.ui().input().setScreenSize({1440, 2560});                // twice the reference size
  // At twice the scale the half width is 300 pixels around 720: 1019 is inside the edge at 1020,
  // and 1021 below is outside.
  EXPECT_TRUE(e.ui().pressAt({720 + 299, 1280}));
  EXPECT_FALSE(e.ui().pressAt({720 + 301, 1280}));
  EXPECT_EQ(rec.take(), (Log{"T3:Ping"}));
}

TEST_F(UiTest, TapsReachButtonsThroughInput) {
  struct Case {
    const char* what;
    Vec2 down, up;
    Log expected;
  };
  const Case cases[] = {
      {"down and up on the button", centre, centre + Vec2{20, -20}, {"T3:Ping"}},
      {"dragged off the button", centre, {10, 10}, {}},
      {"dragged onto the button", {10, 10}, centre, {}},
  };
  for (const Case& c : cases) {
    e.ui().input().touchDown(0, c.down);
    e.frame(0.02f);
    e.ui().input().touchUp(0, c.up);
    e.frame(0.02f);
    e.frame(0.02f);
    Log pings;
    // Frames can make targets record other entries, so only the pings are kept.
    for (const std::string& s : rec.take())
      if (s.find(":Ping") != std::string::npos) pings.push_back(s);
    EXPECT_EQ(pings, c.expected) << c.what;
  }
}

// The press feedback runs on real frame time: a pause, even one the press itself starts,
// never holds a button pressed, and a button that answers while paused shows its press too.
TEST_F(UiTest, PressFeedbackEndsWhilePaused) {
  struct Case {
    const char* what;
    bool pressedWhilePaused;
  };
  const Case cases[] = {{"pressed in play, then the game pauses (the pause button)", false},
                        {"pressed while paused (a pause panel's button)", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    Button& b = *obj("Tie").getComponent<Button>();
    b.whilePaused = true;
    if (c.pressedWhilePaused) {
      e.pause(PauseReason::Player);
      // Moves real frame time half a second ahead of the halted game time before the press, so
      // feedback timed on the wrong clock would show.
      e.frame(0.5f);
    }
    ASSERT_TRUE(e.ui().pressAt(centre));
    e.pause(PauseReason::Player);
    // Game time at the pause, compared at the end to prove that the frames in between did not
    // advance it.
    const double clock = e.clock().time().time;
    EXPECT_TRUE(b.pressFeedback(e.clock().frameClock())) << "the press shows at once";
    e.frame(0.1f);
    EXPECT_TRUE(b.pressFeedback(e.clock().frameClock()));
    e.frame(0.1f);
    // The feedback must outlast 0.1 seconds but be over by 0.2.
    EXPECT_FALSE(b.pressFeedback(e.clock().frameClock()))
        << "and ends after its time, still paused";
    EXPECT_TRUE(e.clock().paused());
    EXPECT_EQ(e.clock().time().time, clock);
    e.resume(PauseReason::Player);
  }
}

// The back key presses the topmost shown button marked for it, only on a phone and only while
// paused; nothing of it is left for the frame after.
TEST_F(UiTest, BackKeyPressesTheMarkedButtonOnlyWhilePausedOnAPhone) {
  struct Case {
    const char* what;
    bool android, paused;
    std::function<void(UiTest&)> arrange;
    Log expected;
  };
  const Case cases[] = {
      {"paused on a phone: the marked button", true, true, [](UiTest&) {}, {"T2:Ping"}},
      {"the topmost of two marked",
       true,
       true,
       [](UiTest& t) { t.obj("Under").getComponent<Button>()->backKey = true; },
       {"T2:Ping"}},
      {"not on a phone", false, true, [](UiTest&) {}, {}},
      {"in play the back key is the game's", true, false, [](UiTest&) {}, {}},
      {"a hidden marked button",
       true,
       true,
       [](UiTest& t) { t.obj("Over").getComponent<Image>()->setShown(false); },
       {}},
      {"a marked button that waits while paused",
       true,
       true,
       [](UiTest& t) { t.obj("Over").getComponent<Button>()->whilePaused = false; },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    // Tie stays unmarked although it is topmost, so a back key that merely pressed the top button
    // would not give "T2:Ping".
    for (const char* n : {"Under", "Over"}) obj(n).getComponent<Button>()->whilePaused = true;
    obj("Over").getComponent<Button>()->backKey = true;
    c.arrange(*this);
    e.ui().input().setAndroid(c.android);
    if (c.paused) e.pause(PauseReason::Player);
    e.ui().input().keyDown(Key::Escape);
    e.frame(0.02f);
    Log pings;
    for (const std::string& s : rec.take())
      if (s.find(":Ping") != std::string::npos) pings.push_back(s);
    EXPECT_EQ(pings, c.expected);
    // The engine is shared by the cases, so the pause must not carry over into the next one.
    e.resume(PauseReason::Player);
    e.frame(0.02f);
    EXPECT_FALSE(e.ui().input().getKeyDown(Key::Escape)) << "the press stays in its frame";
  }
}

TEST_F(UiTest, ButtonsOnGoneTargetsOrUnknownOperationsDoNotCrash) {
  e.scenes().destroy(obj("T3"));
  e.frame(0);
  rec.take();
  // Tie still lies on top and takes the press, so it does not fall through to Over.
  EXPECT_TRUE(e.ui().pressAt(centre));  // the button is still there; its call is a no-op
  EXPECT_EQ(rec.take(), Log{});

  // With Tie hidden the press reaches Over, whose target is alive but has no operation of the
  // misspelt name.
  obj("Tie").getComponent<Image>()->setShown(false);
  obj("Over").getComponent<Button>()->op = "Pingg";
  testing::internal::CaptureStderr();
  EXPECT_TRUE(e.ui().pressAt(centre));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("class Rec has no operation 'Pingg'"), std::string::npos) << err;
  EXPECT_EQ(rec.take(), Log{});
}

}  // namespace
}  // namespace corral::test
