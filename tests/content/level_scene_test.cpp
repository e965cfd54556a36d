// The level validator: every level scene holds what its controller and the transitions need,
// and its field survives a few seconds of real physics untouched.
#include "content/level_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "ads/ad_manager.h"
#include "content/game_scenes.h"
#include "content/level_layout.h"
#include "content/level_themes.h"
#include "content/palette_rule.h"
#include "content/scene_names.h"
#include "level/level_classes.h"
#include "level/level_table.h"
#include "platform/audio_source.h"
#include "platform/bullet/bullet_physics.h"
#include "platform/calls.h"
#include "platform/environment.h"
#include "platform/mesh_renderer.h"
#include "platform/scene_registry.h"
#include "platform/ui_router.h"
#include "screens/rate_us_script.h"
#include "screens/start_menu_script.h"
#include "screens/ui_controll_script.h"
#include "transitions/camera_follow_script.h"
#include "transitions/camera_shake_script.h"
#include "transitions/door_lerping.h"
#include "transitions/player_ground_change.h"
#include "transitions/player_lerping.h"

namespace corral::content {
namespace {

// Finds the scene's single component of a type. None gives nullptr, which callers check
// themselves; a second one fails the test without stopping it, and the last one found is returned.
template <class T>
T* only(Engine& e) {
  T* found = nullptr;
  for (GameObject* o : e.scenes().objects())
    if (T* c = o->getComponent<T>()) {
      EXPECT_EQ(found, nullptr) << "more than one " << T::className();
      found = c;
    }
  return found;
}

// Loads one level per parameter with real physics. The engine holds a pointer to physics_, so
// physics_ is declared first and outlives it.
class LevelScene : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    engine_ = std::make_unique<Engine>(Services{.physics = &physics_});
    engine_->scenes().setScenes(gameScenes());
    ASSERT_TRUE(engine_->loadSceneNow(GetParam()));
    engine_->frame(1.0f / 60.0f);  // start steps: target lookups, hidden windows
  }
  // The engine goes first, while the physics it points to still exists.
  void TearDown() override { engine_.reset(); }

  BulletPhysics physics_;
  std::unique_ptr<Engine> engine_;
};

// Walks the references the level's scripts hold and resolves each one in the loaded scene, so a
// renamed or forgotten object shows up here and not in the middle of a run.
TEST_P(LevelScene, EveryReferenceAndMarkerIsSet) {
  Engine& e = *engine_;
  const int level = GetParam();
  const LevelInfo& info = levelInfo(level);
  EXPECT_EQ(e.scenes().activeName(), "Scene" + std::to_string(level));

  GameObject* col = e.scenes().find(kCollector);
  ASSERT_NE(col, nullptr);
  // Bodies and hostile bodies are told apart by tag, so the collector carries none and is never
  // counted among them.
  EXPECT_EQ(col->tag(), "");
  // The controller's class differs by level, so it is looked up by the name in the level table.
  // The cast relies on that class deriving from LevelController.
  auto* ctrl = static_cast<LevelController*>(col->getComponent(info.controllerClass));
  ASSERT_NE(ctrl, nullptr);
  EXPECT_NE(col->getComponent(info.steeringClass), nullptr);
  auto* lerp = col->getComponent<PlayerLerping>();
  auto* ground = col->getComponent<playerGroundChange>();
  ASSERT_TRUE(lerp && ground);
  EXPECT_GT(lerp->lerpTime, 2.0f);  // the glide ends no earlier than the ground change starts
  EXPECT_GT(ground->time, 0.0f);
  EXPECT_NE(e.scenes().resolve(ground->cameraFollow), nullptr);

  EXPECT_NE(e.scenes().resolve(ctrl->cameraShaking), nullptr);
  EXPECT_NE(e.scenes().resolve(ctrl->UiControll), nullptr);
  for (auto r : {ctrl->particles, ctrl->particles1, ctrl->particles2, ctrl->particles3})
    EXPECT_NE(e.scenes().resolve(r), nullptr);
  EXPECT_NE(e.scenes().resolve(ctrl->FireWorks_Sound), nullptr);
  EXPECT_NE(e.scenes().resolve(ctrl->blocks), nullptr);
  // Progress images count from 1, and at the start only the first is shown.
  for (int j = 1; j <= info.progressImageCount(); ++j) {
    Image* img = e.scenes().resolve(ctrl->progress(j));
    ASSERT_NE(img, nullptr) << j;
    EXPECT_EQ(img->gameObject().name(), progressFieldName(j));
    EXPECT_EQ(img->shown(), j == 1);
  }
  // Doors count from 0, unlike the progress images and the stage markers.
  for (int i = 0; i < info.doorCount(); ++i) {
    // The cast gives null both for a reference that does not resolve and for a component of
    // another type, so one assertion covers both.
    auto* door = dynamic_cast<DoorLerping*>(e.scenes().resolve(ctrl->doorLerp(i)));
    ASSERT_NE(door, nullptr) << i;
    EXPECT_EQ(door->gameObject().name(), doorFieldName(i));
    EXPECT_GT(door->time, 0.0f);
    EXPECT_NE(e.scenes().resolve(door->doorTargetPos), nullptr);
  }
  // The four markers of every stage advance, and the glide and door targets they give.
  for (int k = 1; k <= info.stageCount(); ++k) {
    for (auto base : {PlayerLerping::kMarkerBase, playerGroundChange::kMarkerBase,
                      CameraFollowScript::kMarkerBase, DoorLerping::kMarkerBase})
      EXPECT_NE(e.scenes().find(markerName(base, k)), nullptr) << markerName(base, k);
    // The target array counts from 0 while stages count from 1: stage 1 uses target[0]. The slot
    // calls below take the stage number itself.
    EXPECT_NE(e.scenes().resolve(lerp->target[static_cast<std::size_t>(k - 1)]), nullptr);
    // For stage 1 the glide has to end beyond z 6.16, where its corridor ends, and the ground
    // change beyond 23.16, where the second corridor starts.
    EXPECT_GT(lerp->slot(k).z, corridor(k).zEnd);
    EXPECT_GT(ground->slot(k).z, corridor(k + 1).zStart);
  }

  auto* cam = e.scenes().find(kCamera);
  ASSERT_NE(cam, nullptr);
  auto* follow = cam->getComponent<CameraFollowScript>();
  ASSERT_NE(follow, nullptr);
  EXPECT_GT(follow->time, 0.0f);
  auto* shake = only<CameraShakeScript>(e);
  ASSERT_NE(shake, nullptr);
  EXPECT_NE(e.scenes().resolve(shake->mainCamera), nullptr);
  auto* ui = only<UIControllScript>(e);
  ASSERT_NE(ui, nullptr);
  EXPECT_NE(e.scenes().resolve(ui->adManger), nullptr);
  // kImages lists pointers to members, so each window image the script declares there is read
  // through the same expression; all of them start hidden.
  for (auto field : UIControllScript::kImages) {
    Image* img = e.scenes().resolve(ui->*field);
    ASSERT_NE(img, nullptr);
    EXPECT_FALSE(img->shown()) << img->gameObject().name();
  }
  auto* rate = only<RateUsScript>(e);
  ASSERT_NE(rate, nullptr);
  EXPECT_EQ(e.scenes().resolve(rate->showRateUsMenu), ui);
  // Every button is bound to an operation its target has.
  int buttons = 0;
  for (GameObject* o : e.scenes().objects())
    if (auto* b = o->getComponent<Button>()) {
      ++buttons;
      Component* target = e.scenes().resolve(b->target);
      ASSERT_NE(target, nullptr) << o->name();
      // A button names its operation as text, so a misspelled name would compile; looking it up in
      // the target's class finds the mistake here.
      EXPECT_NE(target->classInfo().find(b->op), ClassInfo::kNone) << o->name() << " " << b->op;
    }
  EXPECT_EQ(buttons, 10);  // six window buttons, restart, pause, the pause panel's two
}

// Lets the whole field settle under real physics, then counts the bodies lying in each corridor
// against what the stage asks for plus its surplus.
TEST_P(LevelScene, FieldHoldsEachStageAfterSettling) {
  Engine& e = *engine_;
  const LevelInfo& info = levelInfo(GetParam());
  std::span<const std::int32_t> t{info.thresholds.data(),
                                  static_cast<std::size_t>(info.thresholdCount)};
  // Far stages are frozen while the level is played; here every body is simulated.
  for (GameObject* o : e.scenes().objects())
    if (auto* c = o->getComponent<Collider>()) c->setFrozen(false);
  // 180 frames are three seconds of play.
  for (int i = 0; i < 180; ++i) e.frame(1.0f / 60.0f);

  std::map<int, int> perStage;
  int hostile = 0;
  for (GameObject* o : e.scenes().objects()) {
    if (o->compareTag(kEnemyTag)) ++hostile;
    if (!o->compareTag(kFinishTag)) continue;
    Vec3 p = o->position();
    // Stage 0 means that no corridor holds the body. A body at z 30 lies between 23.16 and 35.51
    // and so belongs to stage 2.
    int stage = 0;
    for (int j = 1; j <= info.thresholdCount; ++j)
      if (p.z >= corridor(j).zStart && p.z <= corridor(j).zEnd) stage = j;
    ASSERT_NE(stage, 0) << "body left its corridor at z " << p.z;
    EXPECT_GE(p.x, kXMin);
    EXPECT_LE(p.x, kXMax);
    // The ground's top is at 0: a body at or under it has sunk in, and one at 0.3 or more has been
    // thrown up or come to lie on another.
    EXPECT_GT(p.y, 0.0f);
    EXPECT_LT(p.y, 0.3f);
    ++perStage[stage];
  }
  // A stage without bodies reads as 0 from the map and fails. The last stage of level 17 asks for
  // 888 and has a surplus of 89, so 977 bodies must lie there.
  for (int j = 1; j <= info.thresholdCount; ++j)
    EXPECT_EQ(perStage[j], stageQuota(t, j) + stageSurplus(t, j)) << "stage " << j;
  EXPECT_EQ(hostile > 0, GetParam() >= 2);
}

// A body the layout lays at rest enters the world asleep with no query for its support: the
// layout's word must be true of every such body of every stage.
TEST_P(LevelScene, WhatTheLayoutLaysAtRestIsHeldFromBelow) {
  Engine& e = *engine_;
  // Frozen bodies stay out of the simulation, so they are all released first; otherwise only the
  // near stages would be tested.
  for (GameObject* o : e.scenes().objects())
    if (auto* c = o->getComponent<Collider>()) c->setFrozen(false);
  e.frame(0.02f);  // one step: everything enters
  int laid = 0;
  for (GameObject* o : e.scenes().objects()) {
    auto* c = o->getComponent<Collider>();
    if (!c || !c->laidAtRest) continue;
    ++laid;
    // Asks the physics itself whether something supports the body, which is the query skipped when
    // the body enters.
    EXPECT_TRUE(physics_.heldFromBelow(c->body())) << o->name() << " at z " << o->position().z;
    // A body woken by the first step would also show that it was not at rest where it was laid.
    EXPECT_TRUE(physics_.sleeping(c->body())) << o->name() << " at z " << o->position().z;
  }
  // Guards against a pass in which the loop found nothing to check.
  EXPECT_GT(laid, 0);
}

// Holds every mesh in the scene to the palette rule: the scenery too must avoid both reserved
// colours, and what the player collects or dodges must contrast with the ground.
TEST_P(LevelScene, RedOnlyForHostileBodiesBlueOnlyForTheCollectorBodiesStandOut) {
  Engine& e = *engine_;
  const Theme& th = theme(levelDesign(GetParam()).theme);
  int bodies = 0, hostiles = 0;
  for (GameObject* o : e.scenes().objects()) {
    auto* m = o->getComponent<MeshRenderer>();
    if (!m) continue;
    // A part is judged by the object it hangs on, so a hostile body's spike may be red although
    // the spike itself need not carry the tag. One step up is enough for a direct child.
    const GameObject* top = o->parent() ? o->parent() : o;
    const bool hostile = top->compareTag(kEnemyTag), collector = top->name() == kCollector;
    SCOPED_TRACE(o->name());
    if (!hostile) {
      EXPECT_FALSE(reddish(m->color));
    }
    if (!collector) {
      EXPECT_FALSE(collectorBlue(m->color));
    }
    if (o->compareTag(kFinishTag)) {
      ++bodies;
      EXPECT_GE(contrast(m->color, th.ground), kMinContrast);
      EXPECT_NE(m->mesh, MeshKind::Cone);  // the hostile bodies' spike tells them apart
    }
    // Only the hostile body itself is examined here, not its spike, which reaches this loop as an
    // object of its own.
    if (hostile && o == top) {
      ++hostiles;
      EXPECT_GE(contrast(m->color, th.ground), kMinContrast);
      ASSERT_EQ(o->children().size(), 1u);
      EXPECT_EQ(o->children()[0]->getComponent<MeshRenderer>()->mesh, MeshKind::Cone);
    }
  }
  EXPECT_GT(bodies, 0);
  EXPECT_EQ(hostiles > 0, GetParam() >= 2);
}

// Runs two seconds of physics with nothing frozen, then checks each body's collider shape against
// its stage's design and looks for bodies that ended up on a glass shelf.
TEST_P(LevelScene, BodiesTakeTheirStageShapeAndOnlyBallsRestOnAShelf) {
  Engine& e = *engine_;
  const LevelInfo& info = levelInfo(GetParam());
  const LevelDesign& row = levelDesign(GetParam());
  for (GameObject* o : e.scenes().objects())
    if (auto* c = o->getComponent<Collider>()) c->setFrozen(false);
  for (int i = 0; i < 120; ++i) e.frame(1.0f / 60.0f);
  for (GameObject* o : e.scenes().objects()) {
    auto* c = o->getComponent<Collider>();
    if (!c) continue;
    const Vec3 p = o->position();
    if (o->compareTag(kFinishTag)) {
      int stage = 0;
      // The corridor is widened by 1 at both ends so that a body that rolled a little past still
      // finds its stage. The gap between corridors is 17 (6.16 to 23.16), so the widened ranges
      // never overlap.
      for (int j = 1; j <= info.thresholdCount; ++j)
        if (p.z >= corridor(j).zStart - 1 && p.z <= corridor(j).zEnd + 1) stage = j;
      ASSERT_NE(stage, 0);
      // Indexed by the design's shape value, so the order here has to follow the order of that
      // enumeration.
      const Shape want[] = {Shape::Box, Shape::Sphere, Shape::Cylinder, Shape::Prism};
      EXPECT_EQ(c->shape, want[static_cast<int>(row.shape(stage))]);
    }
    // A glass shelf stands 1.7 up in a gate zone: anything that high there is on it.
    if (hasBallGates(GetParam()) && p.y > 1.7f && !o->compareTag("Player") &&
        c->bodyType == BodyType::Dynamic)
      ADD_FAILURE() << o->name() << " rests on a shelf at z " << p.z;
  }
}

// Samples one sky channel and the fog's end in level 5, enough to tell that the scene's
// environment follows the theme its design names.
TEST(Themes, EachSceneHasItsSetting) {
  BulletPhysics physics;
  Engine e(Services{.physics = &physics});
  e.scenes().setScenes(gameScenes());
  ASSERT_TRUE(e.loadSceneNow(5));
  const Environment* env = nullptr;
  for (GameObject* o : e.scenes().objects())
    if (auto* c = o->getComponent<Environment>()) env = c;
  ASSERT_NE(env, nullptr);
  const Theme& th = theme(levelDesign(5).theme);
  EXPECT_EQ(env->look.skyTop.r, th.look.skyTop.r);
  EXPECT_EQ(env->look.fogEnd, th.look.fogEnd);
}

// Loads the levels one after another in the same engine and compares each one's fireworks with
// those of every level before it.
TEST(Fireworks, EachLevelHasItsOwnPlacesOverItsLastStage) {
  BulletPhysics physics;
  Engine e(Services{.physics = &physics});
  e.scenes().setScenes(gameScenes());
  std::vector<std::vector<Vec3>> seen;
  for (int level = 1; level <= kLevelCount; ++level) {
    ASSERT_TRUE(e.loadSceneNow(level));
    // Places are taken relative to the start of the last stage, so levels of different lengths can
    // be compared. In level 1 that is stage 2 at 23.16, so a firework at z 30 counts as 6.84.
    const float zStart = corridor(levelInfo(level).thresholdCount).zStart;
    std::vector<Vec3> at;
    for (GameObject* o : e.scenes().objects())
      if (o->getComponent<ParticleEmitter>()) at.push_back(o->position() - Vec3{0, 0, zStart});
    // The count also shows that the emitters of the level loaded before are gone, since they would
    // be found here too.
    ASSERT_EQ(at.size(), 4u) << level;
    for (Vec3 p : at) {
      EXPECT_GT(p.z, -2.0f) << level;  // over the last stage, seen from its start
      EXPECT_LT(p.z, corridor(1).zEnd - corridor(1).zStart) << level;
    }
    for (const auto& other : seen) {
      float most = 0;
      // Fireworks are paired by their order in the scene. One of them lying more than 0.3 away
      // along x or z is enough to make the level's set its own.
      for (std::size_t i = 0; i < at.size(); ++i)
        most = std::max({most, std::fabs(at[i].x - other[i].x), std::fabs(at[i].z - other[i].z)});
      EXPECT_GT(most, 0.3f) << "level " << level << " has another level's fireworks";
    }
    seen.push_back(at);
  }
}

// The range excludes its end, so the added 1 brings in the last level.
INSTANTIATE_TEST_SUITE_P(AllLevels, LevelScene, ::testing::Range(1, kLevelCount + 1));

TEST(SceneList, StartMenuFirstThenTheLevelsByIndex) {
  Engine e;
  e.scenes().setScenes(gameScenes());
  // The start menu takes index 0, which is what makes a level's scene index equal to its number.
  ASSERT_EQ(e.scenes().sceneCount(), kLevelCount + 1);
  ASSERT_TRUE(e.loadSceneNow(0));
  EXPECT_EQ(e.scenes().activeName(), "StartMenu");
  // Level 20's next level goes by name: "Scene1" must be level 1.
  ASSERT_TRUE(e.scenes().load("Scene1"));
  e.frame(1.0f / 60.0f);
  EXPECT_EQ(e.scenes().activeIndex(), 1);
}

// Checks the menu's wiring by name, then drives the play button through touch input up to the
// loaded level.
TEST(StartMenuScene, PlayButtonSwitchesAndStoreLinksAreWired) {
  Engine e;
  e.scenes().setScenes(gameScenes());
  ASSERT_TRUE(e.loadSceneNow(0));
  e.frame(1.0f / 60.0f);
  EXPECT_EQ(only<RateUsScript>(e), nullptr);  // its exit button needs a level controller
  auto* menu = only<StartMenuScript>(e);
  auto* ads = only<ADManager>(e);
  ASSERT_TRUE(menu && ads);
  EXPECT_EQ(e.scenes().resolve(menu->adManager), ads);
  EXPECT_LT(ads->handle().index, menu->handle().index);  // created first: its banner exists
  // Maps "class.operation" to the name of the button bound to it, so the list below can ask for
  // each pair whichever button carries it.
  std::map<std::string, std::string> ops;
  for (GameObject* o : e.scenes().objects())
    if (auto* b = o->getComponent<Button>()) {
      Component* target = e.scenes().resolve(b->target);
      ASSERT_NE(target, nullptr) << o->name();
      EXPECT_NE(target->classInfo().find(b->op), ClassInfo::kNone) << b->op;
      ops[target->className() + "." + b->op] = o->name();
    }
  for (const char* op : {"StartMenuScript.PlayGame", "SoundButtonController.Switching",
                         "VibrationButtonController.Switching", "URLOPenScript.PuzzleGame",
                         "URLOPenScript.ColorPaintGame", "URLOPenScript.RateUSLink"})
    EXPECT_TRUE(ops.count(op)) << op;
  for (const char* name : {"Sound", "Vibration"}) {
    GameObject* track = e.scenes().find(std::string(name) + "Toggle");
    ASSERT_NE(track, nullptr);
    // The switch is looked up by class name on the track object, giving SoundButtonController or
    // VibrationButtonController.
    auto* sw = track->getComponent(
        std::string(name == std::string("Sound") ? "Sound" : "Vibration") + "ButtonController");
    ASSERT_NE(sw, nullptr);
  }
  // A tap on the play button, as a finger makes it, loads the resume level (nothing stored: 1).
  GameObject* play = e.scenes().find(kPlayButton);
  ASSERT_NE(play, nullptr);
  // The tap aims at the middle of the button's rectangle for the current screen size, so moving
  // the button in the layout does not break the test.
  Vec2 at = play->getComponent<RectTransform>()->screenRect(e.ui().input().screenSize()).center();
  e.ui().input().touchDown(0, at);
  e.frame(1.0f / 60.0f);
  e.ui().input().touchUp(0, at);
  // The release is handled over the next two frames, by whose end the level must have replaced the
  // menu.
  e.frame(1.0f / 60.0f);
  e.frame(1.0f / 60.0f);
  EXPECT_EQ(e.scenes().activeIndex(), 1);
}

}  // namespace
}  // namespace corral::content

namespace corral::content {
namespace {

// The gate zones' set pieces work with the real physics when the collector is carried across:
// planks tagged "Bridge" vanish behind it, shelf balls tagged "Player" drop through the glass.
struct GateCase {
  // Names a level with a gate zone and which kind it has: planks if bridge is true, a shelf of
  // balls if not.
  int level;
  bool bridge;
};

class GateZone : public ::testing::TestWithParam<GateCase> {};

// Counts the set pieces in the first gate zone, carries the collector through it with the level's
// own two routines, then counts again.
TEST_P(GateZone, CarryingTheCollectorAcrossSetsItOff) {
  const GateCase c = GetParam();
  // Each of these levels has one kind of gate and not the other.
  EXPECT_EQ(hasBridges(c.level), c.bridge);
  EXPECT_EQ(hasBallGates(c.level), !c.bridge);
  BulletPhysics physics;
  Engine e(Services{.physics = &physics});
  e.scenes().setScenes(gameScenes());
  ASSERT_TRUE(e.loadSceneNow(c.level));
  for (int i = 0; i < 150; ++i) e.frame(1.0f / 60.0f);  // everything settles and sleeps
  const Corridor first = corridor(1), second = corridor(2);
  // The first gate zone is the gap between the first two corridors, from z 6.16 to 23.16, both
  // ends excluded.
  auto inGate1 = [&](GameObject* o) {
    float z = o->position().z;
    return z > first.zEnd && z < second.zStart;
  };
  auto count = [&](const char* name, auto pred) {
    int n = 0;
    for (GameObject* o : e.scenes().objects())
      if (o->name() == name && pred(o)) ++n;
    return n;
  };
  const int planks = count("Plank", inGate1);
  // The shelf stands at 1.7, so a ball whose centre is above 1.8 is resting on it.
  const int shelved =
      count("Ball", [&](GameObject* o) { return inGate1(o) && o->position().y > 1.8f; });
  EXPECT_GT(c.bridge ? planks : shelved, 0);

  GameObject* col = e.scenes().find(kCollector);
  ASSERT_NE(col, nullptr);
  // The routines are started by name in place of the controller, so no bodies need to be collected
  // to open the way.
  ASSERT_TRUE(e.calls().startRoutine(col->getComponent<PlayerLerping>(), "LerpPlayer1"));
  // 126 frames are 2.1 s of the glide before the ground change is started; the 240 after it give
  // that change 4 s to finish.
  for (int i = 0; i < 126; ++i) e.frame(1.0f / 60.0f);
  ASSERT_TRUE(e.calls().startRoutine(col->getComponent<playerGroundChange>(), "MovePlayer1"));
  for (int i = 0; i < 240; ++i) e.frame(1.0f / 60.0f);
  EXPECT_GT(col->position().z, second.zStart);

  if (c.bridge) {
    // The planks under the collector's way are gone; those under the far end are kept.
    EXPECT_LT(count("Plank", inGate1), planks / 4);
  } else {
    int dropped = 0, loose = 0;
    for (GameObject* o : e.scenes().objects()) {
      if (o->name() != "Ball" || !inGate1(o)) continue;
      // A centre below 1 is well under the shelf, so the ball has fallen through the glass and is
      // not merely rolling on it.
      dropped += o->position().y < 1.0f;
      loose += o->layer() == kLayerLoose;
    }
    // The halving drops the remainder: of 9 shelved balls at least 5 must have fallen.
    EXPECT_GT(dropped, shelved / 2);
    // As many balls sit on the loose layer as have fallen, so those still on the shelf are
    // expected to keep their own layer.
    EXPECT_EQ(loose, dropped);
  }
}

// The two cases take their names from the bridge flag alone. Test names must be unique, so a
// second level of either kind would need a different naming rule.
INSTANTIATE_TEST_SUITE_P(Levels, GateZone, ::testing::Values(GateCase{3, false}, GateCase{4, true}),
                         [](const auto& info) {
                           return info.param.bridge ? "Bridge" : "BallGate";
                         });

}  // namespace
}  // namespace corral::content

namespace corral::content {
namespace {

// Far stages stay out of the simulation until the collector comes within one stage of them.
TEST(FieldStreamer, ThawsTheNextStageAsTheCollectorArrives) {
  Engine e;
  e.scenes().setScenes(gameScenes());
  ASSERT_TRUE(e.loadSceneNow(17));
  // Returns how many of a stage's bodies are frozen and how many it has in all; equal numbers mean
  // the whole stage is still out of the simulation.
  auto frozenIn = [&](int stage) {
    int frozen = 0, all = 0;
    for (GameObject* o : e.scenes().objects()) {
      if (!o->compareTag(kFinishTag)) continue;
      float z = o->position().z;
      if (z < corridor(stage).zStart || z > corridor(stage).zEnd) continue;
      ++all;
      frozen += o->getComponent<Collider>()->frozen;
    }
    return std::pair{frozen, all};
  };
  e.frame(1.0f / 60.0f);
  EXPECT_EQ(frozenIn(1).first, 0);
  // Stage 2 is one stage from the start, so it is awake from the first frame, while stage 3 has to
  // wait.
  EXPECT_EQ(frozenIn(2).first, 0);
  EXPECT_EQ(frozenIn(3).first, frozenIn(3).second);
  EXPECT_EQ(frozenIn(18).first, frozenIn(18).second);

  // Carried past the door of stage 1: stage 3 thaws, a batch of bodies a physics step.
  GameObject* col = e.scenes().find(kCollector);
  // Stage 1 ends at 6.16, so this puts the collector at about 8.16, inside the first gate zone.
  col->setPosition({kXMid, kCollectorY, corridor(1).zEnd + 2.0f});
  // Bodies thaw in batches, so a single frame might leave part of the stage frozen.
  for (int i = 0; i < 10; ++i) e.frame(1.0f / 60.0f);
  EXPECT_EQ(frozenIn(3).first, 0);
  // Stage 4 stays fully frozen, which shows that the thaw advances by one stage and does not
  // release the rest of the field.
  EXPECT_EQ(frozenIn(4).first, frozenIn(4).second);
}

}  // namespace
}  // namespace corral::content
