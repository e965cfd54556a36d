/*
 * Runs one set of tests over both switch classes, sound and vibration, checking the handle, the
 * icons, the stored value and the number of disk writes. load() builds a scene around one switch,
 * press() taps its track, and each engine frame then advances the slide. The progress t is a
 * static member of each switch class, shared by all its instances, so the fixture resets it before
 * each test. A stored 0 is the switch's on state; an absent key or another tested value is off.
 */
#include "screens/settings_switch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "platform/scene_registry.h"
#include "platform/ui_router.h"
#include "screens_fixture.h"

namespace corral::test {
namespace {

// Track 200 wide, handle 40 wide, inset 10: the handle rests at x = +-70.
constexpr float kOnPosX = 70.0f;
// Half the track, less half the handle, less the inset: 100 - 20 - 10 = 70, negated for the off
// side.
constexpr float kOffPosX = -70.0f;
// Both 0.125 and 0.25 are exact in binary, so the tests can compare t and positions with plain
// equality.
constexpr float kFrame = 0.125f;  // with speed 2, t moves by exactly 0.25 per frame

// Names the other switch class, so a test can check that its key and progress stay untouched. The
// general template has no body: a class without a specialization does not compile.
template <class Switch>
struct Other;
template <>
struct Other<SoundButtonController> {
  using type = VibrationButtonController;
};
template <>
struct Other<VibrationButtonController> {
  using type = SoundButtonController;
};

template <class Switch>
class SettingsSwitchTest : public ::testing::Test {
 protected:
  using OtherSwitch = typename Other<Switch>::type;

  // The process id keeps parallel runs apart. Both typed variants of a test have the same name and
  // so the same folder, which is why it is emptied first.
  SettingsSwitchTest() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           ("corral-switch-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    store = std::make_unique<SettingsStore>(dir_ / "settings.ini");
    engine = std::make_unique<Engine>(Services{.settings = store.get()});
    // Class-level progress outlives scenes, and so tests: start each from rest.
    Switch::t = 0;
    OtherSwitch::t = 0;
  }
  ~SettingsSwitchTest() override { std::filesystem::remove_all(dir_); }

  /// Two alike scenes holding one switch; `speed` is the scene's slide speed.
  void load(std::optional<int> stored = std::nullopt, float speed = 2.0f) {
    if (stored) store->setInt(Switch::key(), *stored);
    // Taken after the value is seeded, so that write is not counted as one of the switch's own.
    writesBefore = store->diskWrites();
    // The scene list keeps this builder and runs it again for scene 1, after load() has returned,
    // so speed is captured by value.
    engine->scenes().setScenes(alikeScenes(2, [speed](Engine& e) {
      GameObject& track = uiObject(e, "Track", {0, 0, 0});
      track.getComponent<RectTransform>()->width = 200;
      // A child of the track, so its position is relative to the track's.
      GameObject& h = uiObject(e, "Handle", {0, 0, 0}, &track);
      h.getComponent<RectTransform>()->width = 40;
      h.getComponent<RectTransform>()->localPosition = {5, 6, 7};  // start puts y, z to 0
      // The icons are 100 wide and start 100 from the centre, where the track ends, so a press at
      // the track's centre does not land on them.
      GameObject& on = uiObject(e, "OnIcon", {-150, 0, 0});
      GameObject& off = uiObject(e, "OffIcon", {150, 0, 0});
      auto& sw = e.scenes().createObject("Switch").addComponent<Switch>();
      sw.handle = h;
      sw.toggle = track.getComponent<RectTransform>();
      sw.handleOffset = 10;
      sw.onIcon = on;
      sw.offIcon = off;
      sw.speed = speed;
      auto& button = track.addComponent<Button>();
      button.target = sw;
      button.op = "Switching";
    }));
    engine->loadSceneNow(0);
    engine->frame(kFrame);
  }

  Switch& sw() { return *engine->scenes().find("Switch")->getComponent<Switch>(); }
  Vec3 handlePos() {
    return engine->scenes().find("Handle")->getComponent<RectTransform>()->localPosition;
  }
  bool onIconShown() { return imageNamed(*engine, "OnIcon").shown(); }
  bool offIconShown() { return imageNamed(*engine, "OffIcon").shown(); }
  // A failed ASSERT returns from this helper only; the calling test is marked failed but goes on.
  void press() {
    ASSERT_TRUE(engine->ui().pressAt(centreOf(*engine, *engine->scenes().find("Track"))));
  }

  std::filesystem::path dir_;
  // Must stay above the engine, which holds a raw pointer to it: the engine is then destroyed
  // first.
  std::unique_ptr<SettingsStore> store;
  std::unique_ptr<Engine> engine;
  std::uint64_t writesBefore = 0;
};

using SwitchClasses = ::testing::Types<SoundButtonController, VibrationButtonController>;
TYPED_TEST_SUITE(SettingsSwitchTest, SwitchClasses);

TYPED_TEST(SettingsSwitchTest, RestsWhereTheStoredValuePutsItAndWritesNothing) {
  struct Case {
    std::optional<int> stored;
    bool isOn;
  };
  // Only a stored 0 gives the on state; 2 and -1 show that out-of-range values count as off and
  // are not corrected in the store.
  const Case cases[] = {{std::nullopt, false}, {1, false}, {0, true}, {2, false}, {-1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "absent");
    this->engine.reset();  // it holds the store
    // A new store for each case, so no value carries over from the one before.
    this->store = std::make_unique<SettingsStore>();
    this->engine = std::make_unique<Engine>(Services{.settings = this->store.get()});
    this->load(c.stored);
    EXPECT_EQ(this->sw().isOn, c.isOn);
    EXPECT_EQ(this->sw().onPosX, kOnPosX);
    EXPECT_EQ(this->sw().offPosX, kOffPosX);
    EXPECT_EQ(this->sw().handleSize, 40.0f);
    EXPECT_EQ(this->handlePos(), (Vec3{c.isOn ? kOnPosX : kOffPosX, 0, 0}));
    EXPECT_EQ(this->onIconShown(), c.isOn);
    EXPECT_EQ(this->offIconShown(), !c.isOn);
    EXPECT_EQ(this->store->has(TypeParam::key()), c.stored.has_value());
    if (c.stored) {
      // The fallback 99 is in none of the cases, so it cannot pass for a stored value.
      EXPECT_EQ(this->store->getInt(TypeParam::key(), 99), *c.stored);
    }
  }
}

TYPED_TEST(SettingsSwitchTest, SlideFramesStepByExactFactorsAndWriteOnce) {
  this->load();
  this->press();
  EXPECT_TRUE(this->sw().switching);
  EXPECT_EQ(this->handlePos().x, kOffPosX);  // nothing moves at the press itself
  EXPECT_FALSE(this->store->has(TypeParam::key()));

  // t after each frame: 0.25, 0.5, 0.75, 1 (not past it: one more frame), 1.25 (ends).
  const float xs[] = {-35.0f, 0.0f, 35.0f, kOnPosX, kOnPosX};
  // Position follows -70 + 140 * t, so t = 0.25 gives -35 and t = 0.75 gives 35. At t = 1 the
  // handle has arrived but the slide is still on; the fifth frame passes 1, ends it and puts t
  // back to 0.
  for (int f = 0; f < 5; ++f) {
    SCOPED_TRACE(f);
    if (f == 1) this->press();  // a press during a slide changes nothing
    this->engine->frame(kFrame);
    EXPECT_EQ(this->handlePos(), (Vec3{xs[f], 0, 0}));
    EXPECT_TRUE(this->onIconShown());  // the new state from the first frame on
    EXPECT_FALSE(this->offIconShown());
    // The fallback is the opposite value, so this proves that 0 is stored from the first slide
    // frame, well before isOn changes on the last.
    EXPECT_EQ(this->store->getInt(TypeParam::key(), 1), 0);
    EXPECT_EQ(this->sw().switching, f < 4);
    EXPECT_EQ(this->sw().isOn, f == 4);
    EXPECT_EQ(TypeParam::t, f < 4 ? 0.25f * static_cast<float>(f + 1) : 0.0f);
  }
  // One write for the whole slide, not one per frame.
  EXPECT_EQ(this->store->diskWrites() - this->writesBefore, 1u);
  EXPECT_FALSE(this->store->has(TestFixture::OtherSwitch::key()));

  this->engine->frame(kFrame);  // resting: nothing moves
  EXPECT_EQ(this->handlePos().x, kOnPosX);

  this->press();  // and back: feature on again
  for (int f = 0; f < 5; ++f) this->engine->frame(kFrame);
  EXPECT_EQ(this->handlePos().x, kOffPosX);
  EXPECT_FALSE(this->sw().isOn);
  EXPECT_TRUE(this->offIconShown());
  EXPECT_FALSE(this->onIconShown());
  EXPECT_EQ(this->store->getInt(TypeParam::key(), 0), 1);
  // Counted from load(), so this is one write for each of the two slides.
  EXPECT_EQ(this->store->diskWrites() - this->writesBefore, 2u);
}

TYPED_TEST(SettingsSwitchTest, ALongFrameJumpsStraightToTheEnd) {
  this->load(std::nullopt, 4.0f);
  this->press();
  // Without a limit the handle would go to -70 + 140 * 1.2 = 98; it must stop at 70.
  this->engine->frame(0.3f);  // t = 1.2 in one frame
  EXPECT_EQ(this->handlePos(), (Vec3{kOnPosX, 0, 0}));
  EXPECT_FALSE(this->sw().switching);
  EXPECT_TRUE(this->sw().isOn);
  EXPECT_EQ(TypeParam::t, 0.0f);
}

TYPED_TEST(SettingsSwitchTest, ProgressOutlivesASceneLoadAndShortensTheNextSlide) {
  this->load();
  this->press();
  this->engine->frame(kFrame);
  this->engine->frame(kFrame);
  EXPECT_EQ(TypeParam::t, 0.5f);
  // Leaves the scene in mid-slide, with t at 0.5 and the new value already stored.
  this->engine->scenes().load(1);
  this->engine->frame(kFrame);  // the new scene's switch starts from the stored value
  EXPECT_EQ(TypeParam::t, 0.5f);
  EXPECT_EQ(TestFixture::OtherSwitch::t, 0.0f);
  // The 0 stored by the interrupted slide makes the new switch rest fully on, even though the old
  // handle was only halfway.
  EXPECT_TRUE(this->sw().isOn);
  EXPECT_FALSE(this->sw().switching);
  EXPECT_EQ(this->handlePos().x, kOnPosX);
  EXPECT_TRUE(this->onIconShown());

  this->press();
  // The slide back resumes from the leftover 0.5, so it takes three frames instead of five. The
  // first one jumps from 70 to 70 - 140 * 0.75 = -35.
  const float xs[] = {-35.0f, kOffPosX, kOffPosX};  // t 0.75, 1, 1.25
  for (float x : xs) {
    this->engine->frame(kFrame);
    EXPECT_EQ(this->handlePos().x, x);
  }
  EXPECT_FALSE(this->sw().switching);
  EXPECT_FALSE(this->sw().isOn);
  EXPECT_EQ(this->store->getInt(TypeParam::key(), 0), 1);
}

}  // namespace
}  // namespace corral::test
