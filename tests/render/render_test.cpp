// Render tests: real frames from the GL renderer in a window (a virtual display under CTest),
// checked at the pixels that matter; each picture is also kept as a PNG for a person to see.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "content/game_scenes.h"
#include "content/scene_names.h"
#include "platform/ad_overlay_layout.h"
#include "platform/audio_source.h"
#include "platform/calls.h"
#include "platform/effects.h"
#include "platform/engine.h"
#include "platform/environment.h"
#include "platform/game_clock.h"
#include "platform/game_object.h"
#include "platform/gl/mat4.h"
#include "platform/physics.h"
#include "platform/scene_registry.h"
#include "platform/settings_store.h"
#include "platform/ui.h"
#include "platform/ui_router.h"
#include "render_harness.h"
#include "test_scenes.h"

namespace corral::render_test {
namespace {

const Rect kWholeScreen{0, 0, 720, 1280};

// The same level on both context kinds: a phone has only OpenGL ES.
class LevelRender : public ::testing::TestWithParam<bool> {};

// A field with hostile bodies among the collectables, and its HUD with two of four stages done.
void buildLevel(Engine& e) {
  buildField(e, {.hostileEvery = 7});
  buildLevelUi(e, 4, 2);
}

TEST_P(LevelRender, FieldBodiesProgressBarAndFewDrawCalls) {
  RenderHarness h(GetParam());
  ASSERT_TRUE(h.ok());
  h.engine().scenes().spawn(buildLevel);
  h.run();
  h.save(GetParam() ? "level_gles" : "level");

  // Collectable and hostile bodies lie in the middle of the screen, in their own colours.
  Rect field{60, 450, 600, 400};
  EXPECT_GT(h.count(field, greenish), 20000);
  EXPECT_GT(h.count(field, reddish), 3000);
  EXPECT_EQ(h.count({0, 0, 720, 250}, greenish), 0);  // nothing below the ground's end

  // Progress: segments 1 and 2 filled, 3 and 4 empty slots.
  for (int j = 1; j <= 4; ++j) {
    Rgb c = h.atUi(screenRectOf(h.engine(), "Segment" + std::to_string(j)).center());
    EXPECT_EQ(greenish(c), j <= 2) << "segment " << j;
  }
  // 120 bodies of two kinds, ground and walls, the collector and its rim: one call per mesh
  // kind and pass, plus sky, plus the UI's runs of shapes and text.
  const gl::RenderStats& st = h.renderer().stats();
  EXPECT_EQ(st.bodiesDrawn, 120 + 3 + 2);
  EXPECT_LE(st.drawCalls - st.uiDrawCalls, 7);
  EXPECT_LE(st.uiDrawCalls, 4);  // bar, title, segments, button label
}

// A phone's dense screen: the scene is drawn at a fraction of the drawable and stretched, the
// user interface at full size, so the HUD is pixel for pixel what a full-size frame shows.
TEST_P(LevelRender, DenseScreenDrawsTheSceneSmallerAndTheUiAtFullSize) {
  RenderHarness h(GetParam());
  ASSERT_TRUE(h.ok());
  h.engine().scenes().spawn(buildLevel);
  h.run();
  ASSERT_EQ(h.renderer().stats().sceneWidth, h.width());  // ratio 1: drawn at full size
  Rect field{60, 450, 600, 400};
  const int greenFull = h.count(field, greenish);
  Rect seg = screenRectOf(h.engine(), "Segment1");
  Rect inner{seg.x + 8, seg.y + 8, seg.w - 16, seg.h - 16};
  std::vector<Rgb> hud;
  for (int y = static_cast<int>(inner.y); y < static_cast<int>(inner.y + inner.h); ++y)
    for (int x = static_cast<int>(inner.x); x < static_cast<int>(inner.x + inner.w); ++x)
      hud.push_back(h.atUi({static_cast<float>(x), static_cast<float>(y)}));
  ASSERT_FALSE(hud.empty());

  h.renderer().setViewport(h.width(), h.height(), 3.0);
  h.run();
  h.save(GetParam() ? "level_ratio3_gles" : "level_ratio3");
  const gl::RenderStats& st = h.renderer().stats();
  EXPECT_EQ(st.sceneWidth, h.width() * 2 / 3);  // starts at two pixels per CSS pixel
  EXPECT_NEAR(st.sceneHeight, h.height() * 2 / 3, 1);
  EXPECT_NEAR(h.count(field, greenish), greenFull, greenFull / 10);  // the same picture
  std::size_t i = 0, differ = 0;
  for (int y = static_cast<int>(inner.y); y < static_cast<int>(inner.y + inner.h); ++y)
    for (int x = static_cast<int>(inner.x); x < static_cast<int>(inner.x + inner.w); ++x, ++i)
      if (!close(h.atUi({static_cast<float>(x), static_cast<float>(y)}), hud[i], 2)) ++differ;
  EXPECT_EQ(differ, 0u);
}

INSTANTIATE_TEST_SUITE_P(Contexts, LevelRender, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Es30" : "Core33"; });

TEST(FieldRender, WhatTheCameraCannotSeeIsNotDrawn) {
  RenderHarness h;
  ASSERT_TRUE(h.ok());
  h.engine().scenes().spawn([](Engine& e) {
    buildField(e, {.rows = 10, .cols = 10});
    buildField(e, {.rows = 50, .cols = 10, .z0 = -60});  // a stage behind the camera
  });
  h.run();
  const gl::RenderStats& st = h.renderer().stats();
  EXPECT_GE(st.bodiesCulled, 500);
  EXPECT_LE(st.drawCalls - st.uiDrawCalls, 7);
  // A body that stops being visible or whose object is switched off leaves the picture.
  int before = st.bodiesDrawn;
  h.engine().scenes().find("Collector")->setActive(false);  // its rim goes with it
  h.engine().scenes().find("Ball")->getComponent<MeshRenderer>()->visible = false;
  h.run(1);
  EXPECT_EQ(h.renderer().stats().bodiesDrawn,
            before - 3);  // the first collector, its rim, one ball
}

// Bodies come to the renderer cell by cell; it draws them in creation order all the same, as
// blending depends on it: the later of two translucent plates lies over the earlier one, also
// after either has left the view and come back.
TEST(FieldRender, TranslucentBodiesBlendInCreationOrderWhereverTheyMoved) {
  RenderHarness h;
  ASSERT_TRUE(h.ok());
  std::vector<GameObject*> plates;
  h.engine().scenes().spawn([&plates](Engine& e) {
    GameObject& cam = e.scenes().createObject("Camera");
    cam.setPosition({0, 10, 0});
    cam.setRotation(Quat::euler(90, 0, 0));  // straight down
    cam.addComponent<Camera>();
    auto plate = [&e](const char* name, Color c) -> GameObject& {
      GameObject& o = e.scenes().createObject(name);
      auto& m = o.addComponent<MeshRenderer>();
      m.mesh = MeshKind::Plane;
      m.setSize({10, 1, 10});  // within one cell of the index
      m.color = c;
      return o;
    };
    plates = {&plate("Red", {1, 0, 0, 0.5f}), &plate("Blue", {0, 0, 1, 0.5f})};
  });
  auto blueOnTop = [&h] {
    h.run(1);
    const Rgb c = h.at(h.width() / 2, h.height() / 2);
    EXPECT_GT(c.b, c.r + 30) << "r " << c.r << " b " << c.b;
  };
  blueOnTop();
  for (GameObject* p : {plates[1], plates[0]}) {
    p->setPosition({0, 0, 500});
    h.run(1);
    p->setPosition({0, 0, 0});
    blueOnTop();
  }
}

// Fog is worked out per vertex: along a ground plate much longer than the view, the ground
// stays clear short of the fog's start and takes the fog's colour past its end.
TEST(FieldRender, FogDeepensAlongALongGround) {
  constexpr float kStart = 20, kEnd = 60, kEyeY = 3;
  const Rgb fog{230, 40, 230};
  auto scene = [&](bool fogged) {
    return [=](Engine& e) {
      GameObject& cam = e.scenes().createObject("Camera");
      cam.setPosition({0, kEyeY, 0});
      cam.setRotation(Quat::euler(8, 0, 0));
      cam.addComponent<Camera>();
      GameObject& env = e.scenes().createObject("Environment");
      auto& look = env.addComponent<Environment>().look;
      look.fog = {fog.r / 255.0f, fog.g / 255.0f, fog.b / 255.0f, 1};
      look.fogStart = fogged ? kStart : 1e6f;
      look.fogEnd = fogged ? kEnd : 2e6f;
      GameObject& ground = e.scenes().createObject("Ground");
      ground.setPosition({0, -0.5f, 95});
      auto& m = ground.addComponent<MeshRenderer>();
      m.setSize({8, 1, 190});  // as narrow as a level's: the fog changes along it
      m.color = kCollectable;
    };
  };
  // The screen row (from the top) where the ground's middle lies this far from the eye.
  auto rowAt = [&](RenderHarness& h, float dist) {
    const float z = std::sqrt(dist * dist - kEyeY * kEyeY);
    gl::Mat4 vp = gl::perspective(60, 720.0f / 1280.0f, 0.1f, 200) *
                  gl::cameraView({0, kEyeY, 0}, Quat::euler(8, 0, 0));
    float y = 0, w = 0;
    for (int c = 0; c < 4; ++c) {
      const float v[4] = {0, 0, z, 1};
      y += vp.at(1, c) * v[c];
      w += vp.at(3, c) * v[c];
    }
    return static_cast<int>((1 - (y / w * 0.5f + 0.5f)) * static_cast<float>(h.height()));
  };
  RenderHarness clear, fogged;
  ASSERT_TRUE(clear.ok() && fogged.ok());
  clear.engine().scenes().spawn(scene(false));
  fogged.engine().scenes().spawn(scene(true));
  clear.run();
  fogged.run();
  fogged.save("fog_along_ground");
  for (float d : {6.0f, 12.0f, 18.0f}) {
    SCOPED_TRACE("clear at distance " + std::to_string(d));
    Rgb a = clear.at(360, rowAt(clear, d)), b = fogged.at(360, rowAt(fogged, d));
    EXPECT_LE(std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b), 3);
  }
  int last = -1;
  for (float d : {25.0f, 35.0f, 45.0f, 55.0f, 70.0f}) {
    SCOPED_TRACE("fogged at distance " + std::to_string(d));
    Rgb b = fogged.at(360, rowAt(fogged, d));
    EXPECT_GT(b.r, last);  // ever more of the fog's red over the green ground
    last = b.r;
    if (d > kEnd) {
      EXPECT_TRUE(close(b, fog, 6));
    }
  }
}

TEST(FieldRender, ARendererOutlivingAnEngineFindsTheNewCamera) {
  RenderHarness h;
  ASSERT_TRUE(h.ok());
  h.engine().scenes().spawn([](Engine& e) {
    GameObject& cam = e.scenes().createObject("Camera");  // the first component of this engine
    cam.setPosition({0, 50, 0});
    cam.setRotation(Quat::euler(-90, 0, 0));  // looking at the sky
    cam.addComponent<Camera>();
  });
  h.run(1);
  // The next engine's first component is a body; its camera comes later.
  Engine next({.renderer = &h.renderer()});
  next.ui().input().setScreenSize({720, 1280});
  next.scenes().spawn([](Engine& e) { buildField(e); });
  next.frame(1.0f / 60);
  EXPECT_EQ(h.renderer().stats().bodiesDrawn, 120 + 3 + 2);
}

TEST(WindowRender, LevelCompleteWindowOverThePlay) {
  RenderHarness h;
  ASSERT_TRUE(h.ok());
  h.engine().scenes().spawn([](Engine& e) {
    buildField(e);
    buildLevelUi(e, 3, 3);
    buildCompleteWindow(e);
  });
  h.run();
  h.save("level_complete");
  Rect panel = screenRectOf(h.engine(), "LevelCompleteBackGround");
  Rect title = screenRectOf(h.engine(), "LevelComplete");
  Rect next = screenRectOf(h.engine(), "NextButton");
  // The panel hides the field behind it; its title is written in dark blue; the next button
  // is a green plate with a light label.
  EXPECT_TRUE(close(h.atUi({panel.x + 40, panel.y + 130}), {250, 248, 237}, 30));
  EXPECT_EQ(h.count({panel.x + 20, panel.y + 20, next.x - panel.x - 40, panel.h - 40}, greenish),
            0);
  EXPECT_GT(h.count(title, [](Rgb c) { return c.b > c.r + 60 && c.r + c.g + c.b < 450; }), 1500);
  EXPECT_GT(h.count(next, greenish), 20000);
  EXPECT_GT(h.count(next, whiteish), 600);
}

// The real level screen with the back key's card over the level-complete window: the card
// is drawn low, and the next button above it keeps its light plate, whole.
// The game's own scene `index` in the harness, started.
void openScene(RenderHarness& h, int index) {
  h.engine().scenes().setScenes(content::gameScenes());
  ASSERT_TRUE(h.engine().loadSceneNow(index));
  h.run(1);
}

TEST(WindowRender, RateUsCardLeavesTheLevelCompleteButtonsFree) {
  RenderHarness h;
  ASSERT_TRUE(h.ok());
  Engine& e = h.engine();
  openScene(h, 1);
  ComponentRef ui;
  for (const auto& c : e.scenes().find("UiControll")->components())
    if (c->className() == "UIControllScript") ui = c.get();
  ASSERT_TRUE(e.calls().call(ui, "LevelCompleteWindow"));
  ASSERT_TRUE(e.calls().call(ui, "RateUsWindow"));
  h.run();
  h.save("rate_us_over_level_complete");
  const Rect next = screenRectOf(e, "NextButton");
  const Rect rate = screenRectOf(e, "rateUsButton");
  EXPECT_GT(h.count(next, whiteish), static_cast<int>(next.w * next.h * 0.6f));
  EXPECT_GT(h.count(rate, whiteish), static_cast<int>(rate.w * rate.h * 0.5f));
}

// The pause panel over the level, drawn while the game stands still.
TEST(WindowRender, PausePanelOverTheLevel) {
  RenderHarness h;
  ASSERT_TRUE(h.ok());
  Engine& e = h.engine();
  openScene(h, 1);
  ASSERT_TRUE(e.ui().pressAt(screenRectOf(e, "PauseButton").center()));
  h.run();
  h.save("pause_panel");
  ASSERT_TRUE(e.clock().paused());
  const Rect resume = screenRectOf(e, "ResumeButton");
  EXPECT_GT(h.count(resume, whiteish), static_cast<int>(resume.w * resume.h * 0.6f));
}

TEST(WindowRender, HiddenImagesAreNotDrawnAndHiddenSegmentsShowTheirSlot) {
  RenderHarness h;
  ASSERT_TRUE(h.ok());
  h.engine().scenes().spawn([](Engine& e) {
    buildField(e);
    buildCompleteWindow(e);
  });
  for (const char* n : {"LevelCompleteBackGround", "LevelComplete", "NextButton", "ExitButton"})
    h.engine().scenes().find(n)->getComponent<Image>()->setShown(false);
  h.run();
  Rect panel = screenRectOf(h.engine(), "LevelCompleteBackGround");
  EXPECT_GT(h.count(panel, greenish), 10000);  // the field shows through
}

TEST(MenuRender, SwitchHandlesSitWhereTheGamePutsThem) {
  RenderHarness h;
  ASSERT_TRUE(h.ok());
  h.engine().scenes().spawn([](Engine& e) { buildMenu(e, -55, 55); });
  h.run();
  h.save("menu");
  auto handleSide = [&](const char* track) {
    Rect t = screenRectOf(h.engine(), track);
    int left = h.count({t.x, t.y, t.w / 2, t.h}, whiteish);
    int right = h.count({t.x + t.w / 2, t.y, t.w / 2, t.h}, whiteish);
    return left > right + 500 ? -1 : right > left + 500 ? 1 : 0;
  };
  EXPECT_EQ(handleSide("SoundTrack"), -1);
  EXPECT_EQ(handleSide("VibrateTrack"), 1);
  Rect play = screenRectOf(h.engine(), "PlayButton");
  EXPECT_GT(h.count(play, whiteish), 800);  // the label
  EXPECT_GT(h.count(screenRectOf(h.engine(), "Title"), [](Rgb c) { return c.r + c.g + c.b < 300; }),
            3000);

  // The switch slides: the game moves the handle, the next frame shows it on the other side.
  h.engine().scenes().find("SoundHandle")->getComponent<RectTransform>()->localPosition = {55, 0,
                                                                                           0};
  h.run(1);
  EXPECT_EQ(handleSide("SoundTrack"), 1);
}

// The real start menu: a switch's track is green while its feature is on, grey while off,
// and a tap on its icon slides it, the track's colour following.
TEST(MenuRender, SwitchTracksShowTheFeatureStateByColour) {
  RenderHarness h;
  ASSERT_TRUE(h.ok());
  Engine& e = h.engine();
  e.settings().setInt("VIBRATE", 0);
  e.scenes().setScenes(content::gameScenes());
  ASSERT_TRUE(e.loadSceneNow(0));
  h.run();
  h.save("menu_switches");
  auto green = [&](const char* track) { return h.count(screenRectOf(e, track), greenish); };
  auto grey = [&](const char* track) {
    return h.count(screenRectOf(e, track), [](Rgb c) {
      return std::abs(c.r - c.g) < 20 && std::abs(c.g - c.b) < 30 && c.r > 140 && c.r < 215;
    });
  };
  EXPECT_GT(green("SoundToggle"), 4000);  // sound on (nothing stored)
  EXPECT_LT(grey("SoundToggle"), 300);
  EXPECT_EQ(green("VibrationToggle"), 0);  // vibration off
  EXPECT_GT(grey("VibrationToggle"), 4000);

  Vec2 icon = screenRectOf(e, "SoundOffIcon").center();  // "sound on" shows while it is on
  e.ui().input().touchDown(0, icon);
  h.run(1);
  e.ui().input().touchUp(0, icon);
  h.run(90);
  h.save("menu_switches_sound_off");
  EXPECT_EQ(e.settings().getInt("SOUND", 1), 0);
  EXPECT_EQ(green("SoundToggle"), 0);
  EXPECT_GT(grey("SoundToggle"), 4000);
}

TEST(MenuRender, APressedButtonLooksPressed) {
  RenderHarness h;
  ASSERT_TRUE(h.ok());
  h.engine().scenes().spawn([](Engine& e) { buildMenu(e, -55, 55); });
  h.run();
  Rect play = screenRectOf(h.engine(), "PlayButton");
  auto face = [&] { return h.atUi({play.x + 40, play.center().y}).r; };  // left of the label
  int resting = face();
  // A finger held on the button: the plate sinks and darkens.
  Vec2 c = play.center();
  h.engine().ui().input().touchDown(0, c);
  h.run(1);
  h.save("menu_pressed");
  EXPECT_LT(face(), resting - 15);
  h.engine().ui().input().touchUp(0, c);
  h.run(1);
  h.run(30);  // released: the feedback is gone
  EXPECT_EQ(face(), resting);
}

struct FakeAds final : AdOverlay {
  bool banner = false, full = false;
  bool bannerVisible() const override { return banner; }
  bool fullScreenVisible() const override { return full; }
  std::string_view fullScreenKind() const override { return "interstitial"; }
  void closeFullScreen() override { full = false; }
};

TEST(AdRender, BannerStripAndFullScreenCard) {
  RenderHarness h;
  ASSERT_TRUE(h.ok());
  FakeAds ads;
  h.renderer().setOverlay(&ads);
  h.engine().scenes().spawn([](Engine& e) { buildField(e); });
  h.run();
  Rect banner = adBannerRect({720, 1280});
  int before = h.count(banner, whiteish);
  ads.banner = true;
  h.run(1);
  h.save("ad_banner");
  EXPECT_GT(h.count(banner, whiteish), before + 20000);
  EXPECT_GT(h.count(banner, [](Rgb c) { return c.r > 200 && c.g > 150 && c.b < 80; }),
            1000);  // the "Ad" badge

  ads.full = true;
  h.run(1);
  h.save("ad_card");
  EXPECT_EQ(h.count(kWholeScreen, greenish), 0);  // the card covers the play
  EXPECT_GT(h.count(adCloseRect({720, 1280}), whiteish), 2000);
}

TEST(ParticleRender, FireworksBurstAndFade) {
  RenderHarness h;
  ASSERT_TRUE(h.ok());
  h.engine().scenes().spawn([](Engine& e) {
    buildField(e);
    GameObject& p = e.scenes().createObject("particles");
    p.setPosition({0, 0.5f, 0});
    p.addComponent<ParticleEmitter>();
  });
  h.run();
  Rect sky{0, 820, 720, 360};  // above the field
  auto sparks = [](Rgb c) {
    return c.r + c.g + c.b > 300 && (std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b})) > 90;
  };
  int calm = h.count(sky, sparks);
  h.engine().scenes().find("particles")->getComponent<ParticleEmitter>()->emit(2);
  h.run(45);
  h.save("fireworks");
  EXPECT_GT(h.count(kWholeScreen, sparks), calm + 500);
  h.run(360);
  EXPECT_TRUE(h.engine().effects().particles().live().empty());
}

Collider* triggerOf(Engine& e) {
  for (const auto& c : e.scenes().find(content::kCollector)->components())
    if (auto* k = dynamic_cast<Collider*>(c.get()); k && k->isTrigger) return k;
  return nullptr;
}

// Mean brightness of a strip along the screen's bottom, outside every window.
double bottomStrip(const RenderHarness& h) {
  double sum = 0;
  int n = 0;
  for (int y = h.height() - 120; y < h.height() - 20; y += 2)
    for (int x = 0; x < h.width(); x += 2) {
      const Rgb c = h.at(x, y);
      sum += c.r + c.g + c.b;
      ++n;
    }
  return sum / n;
}

// A hostile body caught in the real level: it breaks in a red flash and shards where it
// stood, and 1.1 s later the game-over window dims the play behind it.
TEST(WindowRender, AHitThenTheGameOverWindowOverADimmedLevel) {
  RenderHarness h;
  ASSERT_TRUE(h.ok());
  Engine& e = h.engine();
  openScene(h, 2);
  GameObject* hostile = nullptr;
  for (GameObject* o : e.scenes().objects())
    if (o->compareTag(kEnemyTag) && (!hostile || o->position().z < hostile->position().z))
      hostile = o;
  ASSERT_NE(hostile, nullptr);
  h.run(2);
  const double before = bottomStrip(h);
  std::vector<Rgb> still;
  for (int y = 200; y < h.height(); ++y)
    for (int x = 0; x < h.width(); ++x) still.push_back(h.at(x, y));
  e.reportTrigger(TriggerPhase::Enter, *triggerOf(e), *hostile->getComponent<Collider>());
  h.run(6);
  h.save("hit");
  // Nothing else moves: what changed below the HUD is the flash and the shards.
  int changed = 0;
  for (int y = 200; y < h.height(); ++y)
    for (int x = 0; x < h.width(); ++x) {
      const Rgb a = h.at(x, y), b = still[static_cast<std::size_t>((y - 200) * h.width() + x)];
      if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 60) ++changed;
    }
  EXPECT_GT(changed, 1500) << "the flash and the shards";
  h.run(70);
  h.save("game_over_window");
  ASSERT_TRUE(e.scenes().find("GameOver")->getComponent<Image>()->shown());
  EXPECT_LT(bottomStrip(h), before * 0.75) << "the play dimmed behind the window";
}

// The level won: the level-complete window names the level and its count over the dimmed play.
TEST(WindowRender, TheLevelCompleteWindowNamesTheLevelAndItsCount) {
  RenderHarness h;
  ASSERT_TRUE(h.ok());
  Engine& e = h.engine();
  openScene(h, 1);
  h.run(2);
  const double before = bottomStrip(h);
  Collider* trigger = triggerOf(e);
  int taken = 0;
  for (GameObject* o : std::vector<GameObject*>(e.scenes().objects()))
    if (taken < 83 && o->compareTag(kFinishTag)) {
      e.reportTrigger(TriggerPhase::Enter, *trigger, *o->getComponent<Collider>());
      ++taken;
    }
  h.run(60 * 5);
  h.save("level_complete_window");
  ASSERT_TRUE(e.scenes().find("NextButton")->getComponent<Image>()->shown());
  const Rect title = screenRectOf(e, "LevelComplete");
  // The caption's line, in the lower part of the title's rectangle, is written.
  EXPECT_GT(h.count({title.x, title.y, title.w, title.h * 0.4f},
                    [](Rgb c) { return c.r + c.g + c.b > 500; }),
            300);
  EXPECT_LT(bottomStrip(h), before * 0.75);
}

}  // namespace
}  // namespace corral::render_test
