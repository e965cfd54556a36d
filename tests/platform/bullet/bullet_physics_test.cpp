// The Bullet backend through a real engine: frames, fixed steps, colliders on objects and
// trigger reports delivered to components.

#include "platform/bullet/bullet_physics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/engine.h"
#include "platform/game_clock.h"
#include "platform/game_object.h"
#include "platform/physics.h"
#include "platform/scene_registry.h"

namespace corral {
namespace {

constexpr float kStep = 0.02f;  // the engine's fixed step; one frame of it runs one step

/// Writes "frame phase other" for every report it gets; `then` lets a test act inside one.
class Recorder : public Behaviour<Recorder> {
 public:
  static std::string className() { return "Recorder"; }
  void onTriggerEnter(Collider& c) override { note("enter", c); }
  void onTriggerStay(Collider& c) override { note("stay", c); }
  void onTriggerExit(Collider& c) override { note("exit", c); }

  std::vector<std::string>* log = nullptr;
  std::function<void(const std::string&, Collider&)> then;

 private:
  void note(const std::string& phase, Collider& c) {
    if (log)
      log->push_back(std::to_string(engine().clock().time().frameCount) + " " + phase + " " +
                     c.gameObject().name());
    if (then) then(phase, c);
  }
};

struct BodySpec {
  Shape shape = Shape::Sphere;
  Vec3 size{1, 1, 1};  // box extents; x is the radius of a sphere or capsule, y a capsule's height
  BodyType type = BodyType::Dynamic;
  bool trigger = false;
  int layer = 0;
  bool frozen = false;
};

class Field {
 public:
  Field() {
    e.scenes().setScenes({{"Field", [](Engine&) {}}});
    e.loadSceneNow(0);
  }

  GameObject& add(const std::string& name, Vec3 at, BodySpec s) {
    GameObject* made = nullptr;
    e.scenes().spawn([&](Engine& en) {
      GameObject& o = en.scenes().createObject(name);
      o.setPosition(at);
      o.setLayer(s.layer);
      auto& c = o.addComponent<Collider>();
      c.shape = s.shape;
      c.size = s.size;
      c.radius = s.size.x;
      c.height = s.size.y;
      c.bodyType = s.type;
      c.isTrigger = s.trigger;
      c.frozen = s.frozen;
      made = &o;
    });
    return *made;
  }

  /// A static box trigger with a recorder on it.
  Recorder& trigger(Vec3 at, Vec3 size, int layer = 0) {
    GameObject& t = add("Trigger", at, {Shape::Box, size, BodyType::Static, true, layer});
    Recorder* r = nullptr;
    e.scenes().spawn([&](Engine&) { r = &t.addComponent<Recorder>(); });
    r->log = &log;
    return *r;
  }

  GameObject& ground(int layer = 0) {
    return add("Ground", {0, -0.5f, 0}, {Shape::Box, {20, 1, 20}, BodyType::Static, false, layer});
  }

  void run(int frames) {
    for (int i = 0; i < frames; ++i) e.frame(kStep);
  }

  static Collider& collider(GameObject& o) { return *o.getComponent<Collider>(); }

  BulletPhysics bullet;
  Engine e{Services{.physics = &bullet}};
  std::vector<std::string> log;
};

std::vector<std::string> passage(const std::string& who, int enter, int exit) {
  std::vector<std::string> out;
  if (enter < 0) return out;
  out.push_back(std::to_string(enter) + " enter " + who);
  for (int f = enter + 1; f < exit; ++f) out.push_back(std::to_string(f) + " stay " + who);
  out.push_back(std::to_string(exit) + " exit " + who);
  return out;
}

// A body moving 0.1 per frame along x through a 2-unit box trigger at the origin, starting at
// x = -3.05 (so no frame sits exactly on a boundary). Enter is the first frame whose pose
// really overlaps, exit the first that no longer does.
TEST(BulletTriggers, EnterStayExitFollowRealContact) {
  struct Case {
    const char* name;
    BodySpec body;
    Vec3 offset;  // of the path from the trigger's centre line
    bool moveTrigger;
    int enter, exit;  // -1: never reported
  } cases[] = {
      {"sphere", {Shape::Sphere, {0.5f, 0, 0}, BodyType::Kinematic}, {}, false, 16, 46},
      {"box", {Shape::Box, {1, 1, 1}, BodyType::Kinematic}, {}, false, 16, 46},
      {"capsule", {Shape::Capsule, {0.3f, 2, 0}, BodyType::Kinematic}, {}, false, 18, 44},
      {"trigger moves over a static body",
       {Shape::Sphere, {0.5f, 0, 0}, BodyType::Static},
       {},
       true,
       16,
       46},
      // Bounding boxes overlap past the corner, the shapes never touch (0.566 > 0.5).
      {"corner miss",
       {Shape::Sphere, {0.5f, 0, 0}, BodyType::Kinematic},
       {0, 1.4f, 1.4f},
       false,
       -1,
       -1},
      // Skimming the top face 0.05 deep: contact only while over it (Bullet rounds box edges
      // by its 0.04 margin), bounding boxes overlap far longer.
      {"face graze",
       {Shape::Sphere, {0.5f, 0, 0}, BodyType::Kinematic},
       {0, 1.45f, 0},
       false,
       19,
       43},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Field f;
    f.bullet.setGravity({});
    f.trigger({}, {2, 2, 2});
    GameObject& trig = *f.e.scenes().find("Trigger");
    GameObject& body = f.add("Body", {-3.05f, 0, 0}, c.body);
    for (int frame = 0; frame < 60; ++frame) {
      float x = -3.05f + 0.1f * static_cast<float>(frame);
      if (c.moveTrigger) {
        trig.setPosition({-x, 0, 0});
        body.setPosition({0, 0, 0});
      } else {
        body.setPosition(Vec3{x, 0, 0} + c.offset);
      }
      f.run(1);
    }
    EXPECT_EQ(f.log, passage("Body", c.enter, c.exit));
  }
}

// Created inside: enter on the first step. Deactivated inside: one exit, then silence;
// active again: a fresh enter. Removed inside: nothing more, not even an exit.
TEST(BulletTriggers, LifecycleInsideTheVolume) {
  Field f;
  f.bullet.setGravity({});
  f.trigger({}, {2, 2, 2});
  GameObject& a = f.add("A", {0, 0, 0}, {Shape::Sphere, {0.3f, 0, 0}});
  GameObject& b = f.add("B", {0.5f, 0, 0}, {Shape::Sphere, {0.3f, 0, 0}});
  f.run(2);  // frames 0, 1
  a.setActive(false);
  f.run(2);  // 2, 3
  a.setActive(true);
  f.run(1);  // 4
  f.e.scenes().destroy(b);
  f.run(2);  // 5, 6
  EXPECT_EQ(f.log,
            (std::vector<std::string>{"0 enter A", "0 enter B",  // one step, order of adding
                                      "1 stay A", "1 stay B",    //
                                      "2 exit A", "2 stay B",    // pair order: A's pair came first
                                      "3 stay B",                //
                                      "4 stay B", "4 enter A",   // a fresh pair for A, after B's
                                      "5 stay A", "6 stay A"}));
}

// A handler removing the reported body, or another that is reported later in the same
// batch: no report names a removed object, and the world drops them at the removal point.
TEST(BulletTriggers, RemovalFromInsideAReport) {
  Field f;
  f.bullet.setGravity({});
  Recorder& first = f.trigger({}, {2, 2, 2});
  GameObject& trig = *f.e.scenes().find("Trigger");
  std::vector<std::string> second;
  Recorder* late = nullptr;
  f.e.scenes().spawn([&](Engine&) { late = &trig.addComponent<Recorder>(); });
  late->log = &second;
  GameObject& a = f.add("A", {-0.5f, 0, 0}, {Shape::Sphere, {0.3f, 0, 0}});
  GameObject& b = f.add("B", {0.5f, 0, 0}, {Shape::Sphere, {0.3f, 0, 0}});
  f.add("C", {0, 0.5f, 0.5f}, {Shape::Sphere, {0.3f, 0, 0}});
  first.then = [&](const std::string& phase, Collider& c) {
    if (phase == "enter" && c.gameObject().name() == "A") {
      f.e.scenes().destroy(c.gameObject());  // the reported body
      f.e.scenes().destroy(b);               // one whose report comes later in this batch
    }
  };
  const std::size_t before = f.bullet.simulatedBodies();
  f.run(2);
  EXPECT_EQ(f.log, (std::vector<std::string>{"0 enter A", "0 enter C", "1 stay C"}));
  EXPECT_EQ(second, (std::vector<std::string>{"0 enter C", "1 stay C"}));
  EXPECT_EQ(f.bullet.simulatedBodies(), before - 2);
  std::vector<Handle> inside;
  f.bullet.overlapBox({}, {1, 1, 1}, inside);
  EXPECT_EQ(inside, (std::vector<Handle>{Field::collider(*f.e.scenes().find("C")).handle()}));
  (void)a;
}

// A ball dropped from 1 unit onto the ground, by layer pair: rests on top or falls through.
// Triggers follow the same matrix.
TEST(BulletLayers, MatrixDecidesCollisionsAndTriggers) {
  struct Case {
    int ballLayer, groundLayer;
    bool collide;
  } cases[] = {{0, 0, true}, {3, 7, false}, {3, 3, true}, {31, 0, false}, {31, 5, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.ballLayer) + "/" + std::to_string(c.groundLayer));
    Field f;
    f.e.physics().layers().set(3, 7, false);
    f.e.physics().layers().set(31, 0, false);
    f.e.physics().applyLayerMatrix();
    f.ground(c.groundLayer);
    f.trigger({0, 3, 0}, {2, 2, 2}, c.groundLayer);
    GameObject& ball = f.add("Ball", {0, 3, 0},
                             {Shape::Sphere, {0.25f, 0, 0}, BodyType::Dynamic, false, c.ballLayer});
    f.run(100);
    if (c.collide) {
      EXPECT_NEAR(ball.position().y, 0.25f, 0.02f);
      EXPECT_FALSE(f.log.empty());
    } else {
      EXPECT_LT(ball.position().y, -3.0f);
      EXPECT_TRUE(f.log.empty());
    }
  }
}

// The layer gate: a ball on a layer that passes through the ground falls through a trigger
// whose handler switches it to a colliding layer; the switch holds from the next step.
TEST(BulletLayers, LayerSetInsideAReportTakesEffectNextStep) {
  for (bool switchLayer : {false, true}) {
    SCOPED_TRACE(switchLayer ? "switched" : "not switched");
    Field f;
    f.e.physics().layers().set(1, 2, false);
    f.e.physics().applyLayerMatrix();
    f.ground(2);
    Recorder& gate = f.trigger({0, 2, 0}, {2, 1, 2});
    if (switchLayer)
      gate.then = [](const std::string& phase, Collider& c) {
        if (phase == "enter") c.gameObject().setLayer(2);
      };
    GameObject& ball =
        f.add("Ball", {0, 3, 0}, {Shape::Sphere, {0.25f, 0, 0}, BodyType::Dynamic, false, 1});
    f.run(100);
    if (switchLayer)
      EXPECT_NEAR(ball.position().y, 0.25f, 0.02f);
    else
      EXPECT_LT(ball.position().y, -3.0f);
  }
}

TEST(BulletIgnore, IgnoredPairsPassThroughUntilRestored) {
  enum class Act { None, Ignore, IgnoreThenRestore, EmptyArgument };
  struct Case {
    const char* name;
    Act act;
    bool fallsThrough;
  } cases[] = {{"none", Act::None, false},
               {"ignored", Act::Ignore, true},
               {"ignored then restored", Act::IgnoreThenRestore, false},
               {"empty collider", Act::EmptyArgument, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Field f;
    GameObject& ground = f.ground();
    GameObject& ball = f.add("Ball", {0, 0.25f, 0}, {Shape::Sphere, {0.25f, 0, 0}});
    f.run(5);  // resting, pair and contacts established
    Collider* g = &Field::collider(ground);
    Collider* b = &Field::collider(ball);
    if (c.act == Act::Ignore || c.act == Act::IgnoreThenRestore)
      f.e.physics().ignoreCollision(g, b, true);
    if (c.act == Act::IgnoreThenRestore) {
      f.run(2);  // already sinking into the ground
      f.e.physics().ignoreCollision(b, g, false);
    }
    if (c.act == Act::EmptyArgument) f.e.physics().ignoreCollision(nullptr, b, true);
    f.run(60);
    if (c.fallsThrough)
      EXPECT_LT(ball.position().y, -3.0f);
    else
      EXPECT_GT(ball.position().y, 0.1f);
  }
}

// Frozen bodies are out of the simulation: they neither fall nor trigger; unfrozen they do.
// Freezing one inside a trigger reports its exit.
TEST(BulletFreeze, FrozenBodiesStayOutUntilUnfrozen) {
  Field f;
  f.trigger({0, -2, 0}, {2, 2, 2});
  GameObject& ball =
      f.add("Ball", {0, 0, 0}, {Shape::Sphere, {0.25f, 0, 0}, BodyType::Dynamic, false, 0, true});
  const std::size_t simulated = f.bullet.simulatedBodies();
  f.run(30);
  EXPECT_EQ(ball.position().y, 0.0f);
  EXPECT_TRUE(f.log.empty());
  Field::collider(ball).setFrozen(false);
  int frame = 30;
  while (f.log.empty() && frame < 200) f.run(1), ++frame;
  ASSERT_EQ(f.log.size(), 1u);
  EXPECT_EQ(f.log[0].substr(f.log[0].find(' ')), " enter Ball");
  EXPECT_EQ(f.bullet.simulatedBodies(), simulated + 1);
  Field::collider(ball).setFrozen(true);
  const Vec3 held = ball.position();
  f.run(3);
  EXPECT_EQ(f.log.back(), std::to_string(frame) + " exit Ball");
  EXPECT_EQ(f.log.size(), 2u);
  EXPECT_EQ(ball.position(), held);
  EXPECT_EQ(f.bullet.simulatedBodies(), simulated);
}

// One physics step per engine fixed step, of exactly that length, whatever the frame rate:
// free fall from rest reaches g * h * steps (semi-implicit Euler, no damping).
TEST(BulletStepping, StepsOncePerEngineFixedStep) {
  struct Case {
    float frameTime;
    int frames;
    int fixedSteps;
  } cases[] = {{kStep, 25, 25}, {1.0f / 60, 60, 50}, {0.05f, 10, 25}};
  for (const Case& c : cases) {
    Field f;
    GameObject& ball = f.add("Ball", {0, 100, 0}, {Shape::Sphere, {0.25f, 0, 0}});
    for (int i = 0; i < c.frames; ++i) f.e.frame(c.frameTime);
    const BodyId id = Field::collider(ball).body();
    EXPECT_NEAR(f.bullet.velocity(id).y, -9.81f * kStep * static_cast<float>(c.fixedSteps), 1e-3f)
        << c.frameTime;
  }
}

// A kinematic body's velocity is its last step's move: moving, stopped (from the first step
// it stands still, however long it stands), moving again. The cube it shoved comes to rest.
TEST(BulletStepping, AKinematicBodyMovesAtItsLastStepsPace) {
  Field f;
  f.ground();
  GameObject& cube = f.add("Cube", {0.6f, 0.25f, 0}, {Shape::Box, {0.5f, 0.5f, 0.5f}});
  GameObject& paddle =
      f.add("Paddle", {0, 0.25f, 0}, {Shape::Box, {0.5f, 0.5f, 0.5f}, BodyType::Kinematic});
  const BodyId id = Field::collider(paddle).body();
  auto push = [&](int frames, float dx) {
    for (int i = 0; i < frames; ++i) {
      paddle.setPosition(paddle.position() + Vec3{dx, 0, 0});
      f.run(1);
    }
  };
  push(30, 0.02f);
  EXPECT_NEAR(f.bullet.velocity(id).x, 0.02f / kStep, 1e-3f);
  EXPECT_GT(cube.position().x, 0.9f);  // shoved along
  f.run(1);
  EXPECT_EQ(f.bullet.velocity(id).x, 0.0f);
  f.run(150);
  EXPECT_EQ(f.bullet.velocity(id).x, 0.0f);
  EXPECT_TRUE(f.bullet.sleeping(Field::collider(cube).body()));
  const float rested = cube.position().x;
  push(1, -0.03f);
  EXPECT_NEAR(f.bullet.velocity(id).x, -0.03f / kStep, 1e-3f);
  f.run(1);
  EXPECT_EQ(f.bullet.velocity(id).x, 0.0f);
  EXPECT_EQ(cube.position().x, rested);
}

// A ball asleep on a bridge falls when the bridge is removed, instead of hanging in the air.
TEST(BulletSleep, RestingBodiesSleepAndWakeWhenTheirSupportGoes) {
  Field f;
  GameObject& bridge = f.add("Bridge", {0, -0.1f, 0}, {Shape::Box, {2, 0.2f, 2}, BodyType::Static});
  GameObject& ball = f.add("Ball", {0, 0.25f, 0}, {Shape::Sphere, {0.25f, 0, 0}});
  f.run(200);
  ASSERT_TRUE(f.bullet.sleeping(Field::collider(ball).body()));
  f.e.scenes().destroy(bridge);
  f.run(50);
  EXPECT_LT(ball.position().y, -1.0f);
}

// A body that has come to rest sleeps a moment later, not after Bullet's two seconds below its
// loose speeds; one rolling slowly down a gentle slope stays awake all the way.
TEST(BulletSleep, AStillBodySleepsAMomentAfterItStopsAndARollingOneNever) {
  Field f;
  f.ground();
  GameObject& dropped = f.add("Dropped", {0, 1, 0}, {Shape::Sphere, {0.25f, 0, 0}});
  int sleptAt = -1;
  for (int frame = 0; frame < 150 && sleptAt < 0; ++frame) {
    f.run(1);
    if (f.bullet.sleeping(Field::collider(dropped).body())) sleptAt = frame;
  }
  // It lands at about frame 20 and rests by frame 40 or so.
  EXPECT_GT(sleptAt, 20);
  EXPECT_LT(sleptAt, 80);
  EXPECT_NEAR(dropped.position().y, 0.25f, 0.01f);

  Field g;
  GameObject& slope =
      g.add("Slope", {0, -0.5f, 0}, {Shape::Box, {40, 1, 4}, BodyType::Static, false, 0});
  slope.setRotation(Quat::euler(0, 0, 3));
  GameObject& rolling = g.add("Rolling", {0, 0.27f, 0}, {Shape::Sphere, {0.25f, 0, 0}});
  for (int frame = 0; frame < 150; ++frame) {
    g.run(1);
    ASSERT_FALSE(g.bullet.sleeping(Field::collider(rolling).body())) << "frame " << frame;
  }
  EXPECT_GT(std::abs(rolling.position().x), 1.0f);
}

// A body that leaves wakes what rested on it, whatever its shape, and only that: of a row of
// cubes on the ground with a ball on the middle one and a cube on the last, taking the middle
// one drops the ball, and its neighbours beside it on the ground sleep on; taking the last
// one drops the cube that stood on it.
TEST(BulletSleep, ALeavingBodyWakesWhatRestedOnItNotItsNeighbours) {
  Field f;
  f.ground();
  const BodySpec cube{Shape::Box, {0.5f, 0.5f, 0.5f}};
  std::vector<GameObject*> row;
  for (int i = 0; i < 3; ++i)
    row.push_back(&f.add("Cube", {0.55f * static_cast<float>(i), 0.25f, 0}, cube));
  GameObject& ball = f.add("Ball", {0.55f, 0.75f, 0}, {Shape::Sphere, {0.25f, 0, 0}});
  GameObject& top = f.add("Top", {1.1f, 0.65f, 0}, {Shape::Box, {0.3f, 0.3f, 0.3f}});
  f.run(1);
  auto asleep = [&](GameObject& o) { return f.bullet.sleeping(Field::collider(o).body()); };
  for (GameObject* o : row) ASSERT_TRUE(asleep(*o));
  ASSERT_TRUE(asleep(ball));
  ASSERT_TRUE(asleep(top));
  f.e.scenes().destroy(*row[1]);
  f.run(1);
  EXPECT_FALSE(asleep(ball));
  EXPECT_TRUE(asleep(*row[0]));
  EXPECT_TRUE(asleep(*row[2]));
  EXPECT_TRUE(asleep(top));
  f.run(60);
  EXPECT_LT(ball.position().y, 0.5f);
  f.e.scenes().destroy(*row[2]);
  f.run(60);
  EXPECT_NEAR(top.position().y, 0.15f, 0.02f);
  EXPECT_TRUE(asleep(*row[0]));
}

// Bodies enter the world asleep where something holds them (the ground, a body below), at
// the scene's start as when a stage is unfrozen; one in the air enters awake and falls. A
// kinematic body pushing into one resting body wakes that one only.
TEST(BulletSleep, BodiesEnterAsleepWhereTheyRestAndOnlyATouchWakesThem) {
  Field f;
  f.ground();
  const BodySpec cube{Shape::Box, {0.5f, 0.5f, 0.5f}};
  BodySpec frozenCube = cube;
  frozenCube.frozen = true;
  std::vector<GameObject*> resting;
  for (int i = 0; i < 4; ++i)
    resting.push_back(&f.add("Cube", {-3.0f + 2.0f * static_cast<float>(i), 0.25f, 0}, cube));
  GameObject& top = f.add("Top", {3.0f, 0.75f, 0}, cube);  // on the last cube
  std::vector<GameObject*> later;
  for (int i = 0; i < 3; ++i)
    later.push_back(&f.add("Later", {-3.0f + 2.0f * static_cast<float>(i), 0.25f, 4}, frozenCube));
  GameObject& high = f.add("High", {0, 3, -4}, cube);
  f.run(1);
  auto asleep = [&](GameObject& o) { return f.bullet.sleeping(Field::collider(o).body()); };
  for (GameObject* o : resting) EXPECT_TRUE(asleep(*o));
  EXPECT_TRUE(asleep(top));
  EXPECT_FALSE(asleep(high));
  EXPECT_EQ(f.bullet.awakeBodies(), 1u);
  f.run(60);
  EXPECT_NEAR(high.position().y, 0.25f, 0.01f);

  for (GameObject* o : later) Field::collider(*o).setFrozen(false);
  f.run(1);
  for (GameObject* o : later) EXPECT_TRUE(asleep(*o));

  // A kinematic paddle slides into the first resting cube from the side.
  GameObject& paddle =
      f.add("Paddle", {-4.5f, 0.25f, 0}, {Shape::Box, {0.5f, 0.5f, 0.5f}, BodyType::Kinematic});
  for (int i = 0; i < 20; ++i) {
    paddle.setPosition(paddle.position() + Vec3{0.05f, 0, 0});
    f.run(1);
  }
  EXPECT_FALSE(asleep(*resting[0]));
  EXPECT_GT(resting[0]->position().x, -3.0f);
  for (std::size_t i = 1; i < resting.size(); ++i) EXPECT_TRUE(asleep(*resting[i])) << i;
  for (GameObject* o : later) EXPECT_TRUE(asleep(*o));
  EXPECT_TRUE(asleep(top));
}

// Sleep islands follow real contact, not bounding boxes: of two stacks a hair apart (their
// boxes overlap, their shapes do not touch), the one a kinematic body comes near wakes whole,
// bottom and top, and the other sleeps on.
TEST(BulletSleep, OnlyTouchingBodiesWakeTogether) {
  Field f;
  f.ground();
  const BodySpec cube{Shape::Box, {0.5f, 0.5f, 0.5f}};
  constexpr float kGap = 0.03f;  // within Bullet's bounding-box padding, beyond its contacts
  std::vector<GameObject*> near, far;
  for (float y : {0.25f, 0.75f}) {
    near.push_back(&f.add("Near", {0, y, 0}, cube));
    far.push_back(&f.add("Far", {0.5f + kGap, y, 0}, cube));
  }
  f.run(1);
  auto asleep = [&](GameObject& o) { return f.bullet.sleeping(Field::collider(o).body()); };
  for (GameObject* o : near) ASSERT_TRUE(asleep(*o));
  for (GameObject* o : far) ASSERT_TRUE(asleep(*o));
  f.add("Paddle", {-0.5f - kGap, 0.25f, 0}, {Shape::Box, {0.5f, 0.5f, 0.5f}, BodyType::Kinematic});
  f.run(5);
  for (GameObject* o : near) EXPECT_FALSE(asleep(*o));
  for (GameObject* o : far) EXPECT_TRUE(asleep(*o));
  EXPECT_EQ(f.bullet.awakeBodies(), near.size());
}

// The world steps only the bodies awake, told of every wake and sleep: a kinematic paddle
// that sweeps through stacks (waking whole stacks through their contacts), a support taken
// away and a body moved by hand. On every step the awake count is what a scan of every body
// finds, and the bodies woken really move: the one whose support went falls, the one lifted
// by hand settles back and sleeps again.
TEST(BulletSleep, TheAwakeListFollowsEveryWakeAndSleep) {
  Field f;
  f.ground();
  const BodySpec cube{Shape::Box, {0.5f, 0.5f, 0.5f}};
  std::vector<std::vector<GameObject*>> stacks;
  for (int i = 0; i < 6; ++i) {
    stacks.emplace_back();
    for (int k = 0; k < 3; ++k)
      stacks.back().push_back(&f.add("Cube",
                                     {-4.0f + 1.5f * static_cast<float>(i),
                                      0.25f + 0.5f * static_cast<float>(k), 2.0f * (i % 2)},
                                     cube));
  }
  GameObject& paddle =
      f.add("Paddle", {-6.0f, 0.25f, 0}, {Shape::Box, {0.5f, 0.5f, 0.5f}, BodyType::Kinematic});
  auto scanned = [&] {
    std::size_t awake = 0;
    for (const auto& stack : stacks)
      for (GameObject* o : stack)
        if (o && !f.bullet.sleeping(Field::collider(*o).body())) ++awake;
    return awake;
  };
  std::size_t mostAwake = 0;
  for (int frame = 0; frame < 400; ++frame) {
    if (frame < 100) paddle.setPosition(paddle.position() + Vec3{0.06f, 0, 0});
    if (frame == 30) {  // the support of the second stack on the back row goes
      f.e.scenes().destroy(*stacks[3][0]);
      stacks[3][0] = nullptr;
    }
    if (frame == 40) stacks[5][2]->setPosition({3.5f, 1.5f, 2.0f});  // lifted a little, by hand
    f.run(1);
    // The removal comes after the frame's step and wakes what it held: the count is the
    // step's, so those join it at the next step.
    if (frame != 30) {
      ASSERT_EQ(f.bullet.awakeBodies(), scanned()) << "frame " << frame;
    }
    mostAwake = std::max(mostAwake, f.bullet.awakeBodies());
  }
  EXPECT_GE(mostAwake, 6u);                     // the front stacks the paddle met, at least
  EXPECT_LT(stacks[3][1]->position().y, 0.3f);  // fell onto the ground
  EXPECT_NEAR(stacks[5][2]->position().y, 1.25f, 0.05f);  // settled back on its stack
  EXPECT_TRUE(f.bullet.sleeping(Field::collider(*stacks[5][2]).body()));
}

// A scene's teardown empties the world and the next body starts a fresh one: what was set
// on the world still holds there, and ids of the old bodies name none of the new ones.
TEST(BulletWorld, AFreshWorldAfterTeardownKeepsSettingsAndRetiresOldIds) {
  Field f;
  f.bullet.setGravity({0, -20, 0});
  f.e.physics().layers().set(3, 7, false);
  f.e.physics().applyLayerMatrix();
  GameObject& oldGround = f.ground();
  GameObject& oldBall = f.add("Ball", {0, 3, 0}, {Shape::Sphere, {0.25f, 0, 0}});
  f.run(100);
  const BodyId oldId = Field::collider(oldBall).body();
  ASSERT_NEAR(oldBall.position().y, 0.25f, 0.02f);
  f.e.scenes().destroy(oldGround);
  f.e.scenes().destroy(oldBall);
  f.run(2);

  f.ground(7);
  GameObject& ball =
      f.add("Ball", {0, 3, 0}, {Shape::Sphere, {0.25f, 0, 0}, BodyType::Dynamic, false, 3});
  f.run(50);  // one second
  EXPECT_NEAR(f.bullet.velocity(Field::collider(ball).body()).y, -20.0f, 1.0f);
  EXPECT_LT(ball.position().y, -3.0f);  // the matrix still parts layers 3 and 7
  EXPECT_EQ(f.bullet.velocity(oldId).y, 0.0f);
}

TEST(BulletQueries, OverlapsAndRaysSeeRealShapesAndSkipTriggers) {
  Field f;
  f.bullet.setGravity({});
  f.trigger({0, 0, 0}, {4, 4, 4});
  GameObject& near = f.add("Near", {1, 0, 0}, {Shape::Sphere, {0.5f, 0, 0}, BodyType::Static});
  GameObject& far = f.add("Far", {4, 0, 0}, {Shape::Box, {1, 1, 1}, BodyType::Static});
  // Its box reaches within the probe's bounding box, its shape not.
  f.add("Corner", {1.9f, 1.9f, 0}, {Shape::Sphere, {0.5f, 0, 0}, BodyType::Static});
  f.run(1);
  std::vector<Handle> hits;
  f.bullet.overlapSphere({0, 0, 0}, 2.0f, hits);
  EXPECT_EQ(hits, (std::vector<Handle>{Field::collider(near).handle()}));
  hits.clear();
  f.bullet.overlapBox({2.5f, 0, 0}, {1.1f, 0.2f, 0.2f}, hits);
  EXPECT_EQ(hits,
            (std::vector<Handle>{Field::collider(near).handle(), Field::collider(far).handle()}));
  RayHit hit;
  ASSERT_TRUE(f.bullet.raycast({6, 0, 0}, {-6, 0, 0}, hit));
  EXPECT_EQ(hit.collider, Field::collider(far).handle());
  EXPECT_NEAR(hit.distance, 1.5f, 1e-3f);
  EXPECT_FALSE(f.bullet.raycast({0, 5, 0}, {0, -5, 0}, hit));  // only the trigger lies there
}

// Two runs of the same scene give the same report sequence and the same resting places.
TEST(BulletDeterminism, TwoRunsGiveTheSameEventLog) {
  auto runOnce = [] {
    Field f;
    f.ground();
    Recorder& sweep = f.trigger({0, 0.5f, -4}, {1.5f, 1, 1});
    GameObject& collector = *f.e.scenes().find("Trigger");
    sweep.then = [&f](const std::string& phase, Collider& c) {
      if (phase == "enter" && c.gameObject().compareTag("Finish"))
        f.e.scenes().destroy(c.gameObject());
    };
    GameObject* pusher =
        &f.add("Pusher", {0, 0.5f, -4.6f}, {Shape::Box, {2.5f, 1, 0.2f}, BodyType::Kinematic});
    std::vector<GameObject*> balls;
    for (int i = 0; i < 60; ++i) {
      float x = -1.5f + 0.5f * static_cast<float>(i % 7);
      float z = -2 + 0.55f * static_cast<float>(i / 7);
      GameObject& b = f.add("Ball" + std::to_string(i), {x, 0.2f + 0.3f * (i % 3), z},
                            {Shape::Sphere, {0.2f, 0, 0}});
      b.setTag(i % 2 ? "Finish" : "Other");
      balls.push_back(&b);
    }
    for (int frame = 0; frame < 250; ++frame) {
      const Vec3 ahead{0, 0, 0.04f};
      collector.setPosition(collector.position() + ahead);
      pusher->setPosition(pusher->position() + ahead);
      f.run(1);
    }
    std::vector<std::string> out = f.log;
    for (GameObject* o : f.e.scenes().objects()) {
      Vec3 p = o->position();
      out.push_back(o->name() + " " + std::to_string(p.x) + " " + std::to_string(p.y) + " " +
                    std::to_string(p.z));
    }
    return out;
  };
  const auto a = runOnce();
  const auto b = runOnce();
  EXPECT_GT(std::count_if(a.begin(), a.end(),
                          [](const std::string& s) { return s.find(" enter ") != s.npos; }),
            20);
  EXPECT_EQ(a, b);
}

}  // namespace
}  // namespace corral
