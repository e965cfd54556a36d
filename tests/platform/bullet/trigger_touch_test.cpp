// A box trigger's touch test against Bullet's own pair algorithms: a certain answer is always
// Bullet's, clear cases are settled without Bullet, and a world whose triggers use it moves,
// reports and keeps its contact manifolds exactly as one with Bullet's algorithms.

#include "platform/bullet/trigger_touch.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "platform/bullet/contact_world.h"
#include "platform/bullet/convex_collision_config.h"
#include "platform/bullet/neighbour_pair_cache.h"
#include "platform/bullet/pooled_dispatcher.h"
#include "platform/bullet/pooled_solver.h"

namespace corral {
namespace {

/// The shapes the backend makes, the prism as its hull of six corners around its centre.
struct Shapes {
  Shapes() {
    for (float z : {-0.3f, 0.3f}) {
      prism.addPoint(btVector3(-0.4f, -0.25f, z), false);
      prism.addPoint(btVector3(0.4f, -0.25f, z), false);
      prism.addPoint(btVector3(0, 0.25f, z), false);
    }
    prism.recalcLocalAabb();
  }
  btSphereShape sphere{0.35f};
  btBoxShape cube{btVector3(0.3f, 0.2f, 0.45f)};
  btCapsuleShape capsule{0.2f, 0.6f};
  btCylinderShape cylinder{btVector3(0.3f, 0.4f, 0.3f)};
  btConvexHullShape prism;
  std::vector<btCollisionShape*> all() { return {&sphere, &cube, &capsule, &cylinder, &prism}; }
};

/// Whether Bullet's algorithm for the pair finds a contact point at zero or negative distance.
class BulletsVerdict {
 public:
  BulletsVerdict() : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &config_) {
    trigger_.setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
  }
  bool touches(btBoxShape& box, const btTransform& boxPose, btCollisionShape& shape,
               const btTransform& pose) {
    trigger_.setCollisionShape(&box);
    trigger_.setWorldTransform(boxPose);
    other_.setCollisionShape(&shape);
    other_.setWorldTransform(pose);
    // A fresh pair each time: the algorithm for these shapes, an empty manifold.
    world_.addCollisionObject(&trigger_);
    world_.addCollisionObject(&other_);
    world_.performDiscreteCollisionDetection();
    bool touching = false;
    for (int m = 0; m < dispatcher_.getNumManifolds(); ++m) {
      const btPersistentManifold* mf = dispatcher_.getManifoldByIndexInternal(m);
      for (int p = 0; p < mf->getNumContacts(); ++p)
        touching = touching || mf->getContactPoint(p).getDistance() <= 0;
    }
    world_.removeCollisionObject(&other_);
    world_.removeCollisionObject(&trigger_);
    return touching;
  }

 private:
  ConvexCollisionConfig config_{64, 64};
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btCollisionWorld world_;
  btCollisionObject trigger_, other_;
};

btQuaternion randomRotation(std::mt19937& rng, int kind) {
  std::uniform_real_distribution<float> u(-1, 1);
  if (kind == 0) return btQuaternion::getIdentity();
  if (kind == 1) return btQuaternion(btVector3(0, 1, 0), 3.2f * u(rng));  // a yaw
  btVector3 axis(u(rng), u(rng), u(rng));
  if (axis.fuzzyZero()) axis = {0, 1, 0};
  return btQuaternion(axis.normalized(), 3.2f * u(rng));
}

TEST(TriggerTouch, EveryCertainAnswerIsBulletsOwn) {
  Shapes shapes;
  BulletsVerdict bullet;
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(-1, 1);
  int settled = 0;
  for (btCollisionShape* shape : shapes.all()) {
    for (int i = 0; i < 1500; ++i) {
      btBoxShape box(btVector3(0.3f + 0.9f * (u(rng) + 1), 0.2f + 0.5f * (u(rng) + 1),
                               0.3f + 0.9f * (u(rng) + 1)));
      const btTransform boxPose(randomRotation(rng, i % 3), btVector3(u(rng), u(rng), u(rng)));
      // Around the box's surface, where the answers are hard: a point on a face, pushed in or
      // out by up to half a unit.
      const btVector3 h = box.getHalfExtentsWithMargin();
      btVector3 local(h.x() * u(rng), h.y() * u(rng), h.z() * u(rng));
      const int face = i % 3;
      local[face] = (u(rng) > 0 ? 1 : -1) * (h[face] + 0.5f * u(rng));
      const btTransform pose(randomRotation(rng, (i / 3) % 3), boxPose * local);
      const TriggerTouch verdict = triggerTouch(box, boxPose, *shape, pose);
      if (verdict == TriggerTouch::Unsure) continue;
      ++settled;
      ASSERT_EQ(verdict == TriggerTouch::Touching, bullet.touches(box, boxPose, *shape, pose))
          << "shape type " << shape->getShapeType() << ", sample " << i;
    }
  }
  EXPECT_GT(settled, 0);
}

TEST(TriggerTouch, SettlesClearCasesAndLeavesTheSurfaceToBullet) {
  Shapes shapes;
  btBoxShape trigger(btVector3(1, 0.5f, 1));
  const btTransform at = btTransform::getIdentity();
  auto pose = [](btVector3 p) { return btTransform(btQuaternion::getIdentity(), p); };
  const btTransform tilted(btQuaternion(btVector3(1, 0, 1).normalized(), 0.7f), {0.5f, 0, 0});
  struct Case {
    const char* name;
    btCollisionShape* shape;
    btTransform pose;
    TriggerTouch expected;
  } cases[] = {
      {"sphere inside", &shapes.sphere, pose({0.2f, 0, 0.3f}), TriggerTouch::Touching},
      {"sphere poking in at a face", &shapes.sphere, pose({1.2f, 0, 0}), TriggerTouch::Touching},
      {"sphere beyond a corner's rounding", &shapes.sphere, pose({1.3f, 0.8f, 1.3f}),
       TriggerTouch::Apart},
      {"sphere resting on the top face", &shapes.sphere, pose({0, 0.85f, 0}), TriggerTouch::Unsure},
      {"cube inside", &shapes.cube, pose({0, 0, 0}), TriggerTouch::Touching},
      {"tilted cube inside", &shapes.cube, tilted, TriggerTouch::Touching},
      {"cube below", &shapes.cube, pose({0, -1, 0}), TriggerTouch::Apart},
      {"cube flush with the bottom face", &shapes.cube, pose({0, -0.7f, 0}), TriggerTouch::Unsure},
      {"capsule half in", &shapes.capsule, pose({1, 0, 0}), TriggerTouch::Touching},
      {"cylinder beside", &shapes.cylinder, pose({1.5f, 0, 0}), TriggerTouch::Apart},
      {"cylinder standing in its floor", &shapes.cylinder, pose({0, -0.8f, 0}),
       TriggerTouch::Touching},
      {"prism inside", &shapes.prism, tilted, TriggerTouch::Touching},
      {"prism far off", &shapes.prism, pose({0, 0, 3}), TriggerTouch::Apart},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(triggerTouch(trigger, at, *c.shape, c.pose), c.expected);
  }
  // Thinner than the doubt, a box is Bullet's to judge, even around a body's centre.
  btBoxShape sheet(btVector3(1, 0.004f, 1));
  EXPECT_EQ(triggerTouch(sheet, at, shapes.sphere, pose({0, 0, 0})), TriggerTouch::Unsure);
}

// Asked to, a box lying flush on the trigger's faces (or a hair from them, within the doubt)
// is judged by the geometry, as long as it is turned only by quarter turns.
TEST(TriggerTouch, SettlesAFlushBoxByTheGeometryWhenAsked) {
  btBoxShape trigger(btVector3(1, 0.5f, 1));
  btBoxShape cube(btVector3(0.25f, 0.25f, 0.5f));  // sizes a float holds exactly
  auto at = [](btVector3 p, btQuaternion q = btQuaternion::getIdentity()) {
    return btTransform(q, p);
  };
  const btQuaternion quarter(btVector3(0, 1, 0), SIMD_HALF_PI);
  const btQuaternion slight(btVector3(1, 0, 0), 0.01f);
  struct Case {
    const char* name;
    btTransform pose;
    TriggerTouch expected;
  } cases[] = {
      {"flush below", at({0, -0.75f, 0}), TriggerTouch::Touching},
      {"a hair into the bottom face", at({0, -0.748f, 0}), TriggerTouch::Touching},
      {"a hair below", at({0, -0.753f, 0}), TriggerTouch::Apart},
      {"flush beside, a quarter turned", at({1.5f, 0, 0}, quarter), TriggerTouch::Touching},
      {"a hair beside, a quarter turned", at({1.503f, 0, 0}, quarter), TriggerTouch::Apart},
      {"flush below, tilted a little", at({0, -0.75f, 0}, slight), TriggerTouch::Unsure},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(triggerTouchIn(trigger, c.pose, cube, true), c.expected);
    EXPECT_EQ(triggerTouchIn(trigger, c.pose, cube, false), TriggerTouch::Unsure);
  }
}

/// A Bullet world as the backend builds one, with its pair algorithms from `Dispatcher`.
template <class Dispatcher>
struct Scene {
  static constexpr int kRoom = 1024;
  template <class... Extra>
  explicit Scene(Shapes& shapes, Extra... extra)
      : dispatcher(&config, extra...),
        broadphase(&pairs),
        world(&dispatcher, &broadphase, pairs, &solver, &config) {
    pairs.setInternalGhostPairCallback(&ghostPairs);
    pairs.reserve(kRoom, kRoom);
    world.reserveBodies(kRoom);
    add(ground, 0, {0, -0.5f, 0});
    // Rows of every shape, resting and falling, some tilted.
    std::vector<btCollisionShape*> kinds = shapes.all();
    for (int k = 0; k < 40; ++k) {
      btCollisionShape* s = kinds[static_cast<std::size_t>(k) % kinds.size()];
      const btVector3 p(-3 + 0.8f * static_cast<float>(k % 8), k < 24 ? 0.5f : 1.5f,
                        -2 + 0.9f * static_cast<float>(k / 8));
      btRigidBody& b =
          add(*s, 1, p, btQuaternion(btVector3(0, 1, 0), 0.3f * static_cast<float>(k)));
      if (k < 24) world.rest(b);
    }
    trigger.setCollisionShape(&volume);
    trigger.getWorldTransform().setOrigin({-5, 0.4f, 0});
    trigger.setCollisionFlags(trigger.getCollisionFlags() |
                              btCollisionObject::CF_NO_CONTACT_RESPONSE);
    trigger.setActivationState(DISABLE_DEACTIVATION);
    trigger.setUserIndex(static_cast<int>(bodies.size()));
    world.addCollisionObject(&trigger, 1, -1);
  }
  ~Scene() {
    world.removeCollisionObject(&trigger);
    for (auto& b : bodies) world.removeRigidBody(b.get());
  }

  btRigidBody& add(btCollisionShape& shape, btScalar mass, btVector3 at,
                   btQuaternion q = btQuaternion::getIdentity()) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape.calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
    info.m_startWorldTransform = btTransform(q, at);
    bodies.push_back(std::make_unique<btRigidBody>(info));
    bodies.back()->setUserIndex(static_cast<int>(bodies.size()) - 1);
    world.addRigidBody(bodies.back().get(), 1, -1);
    return *bodies.back();
  }

  /// One step with the trigger swept along x, turning or not; what it touches, and the
  /// manifolds' order.
  void step(int n, bool turning, std::set<int>& touched,
            std::vector<std::pair<int, int>>& manifolds) {
    btTransform t = trigger.getWorldTransform();
    t.setOrigin({-5 + 0.05f * static_cast<float>(n), 0.4f, -0.5f + 0.02f * static_cast<float>(n)});
    t.setRotation(btQuaternion(btVector3(0, 1, 0), turning ? 0.01f * static_cast<float>(n) : 0));
    trigger.setWorldTransform(t);
    world.stepSimulation(1.0f / 60, 0);
    for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
      btPersistentManifold* mf = dispatcher.getManifoldByIndexInternal(m);
      const int a = mf->getBody0()->getUserIndex(), b = mf->getBody1()->getUserIndex();
      manifolds.emplace_back(a, b);
      if (mf->getBody0() != &trigger && mf->getBody1() != &trigger) continue;
      for (int p = 0; p < mf->getNumContacts(); ++p)
        if (mf->getContactPoint(p).getDistance() <= 0)
          touched.insert(a + b - trigger.getUserIndex());
      mf->clearManifold();  // as the backend does after reading a trigger's contacts
    }
  }

  ConvexCollisionConfig config{4096, 4096};
  Dispatcher dispatcher;
  NeighbourPairCache pairs;
  btDbvtBroadphase broadphase;
  PooledSolver solver;
  ContactWorld world;
  btGhostPairCallback ghostPairs;
  btBoxShape ground{btVector3(20, 0.5f, 20)};
  btBoxShape volume{btVector3(0.7f, 0.4f, 0.7f)};
  btPairCachingGhostObject trigger;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
};

// Turning, the trigger meets every body at a new angle each step; only moving, it meets the
// resting ones as before, where an answer of Apart holds while it has not come closer.
TEST(TriggerTouchAlgorithm, AWorldRunsAsWithBulletsAlgorithms) {
  for (bool turning : {true, false}) {
    SCOPED_TRACE(turning ? "turning" : "moving only");
    Shapes shapes;
    Scene<PooledDispatcher> ours(shapes, 4096);
    Scene<btCollisionDispatcher> bullets(shapes);
    std::size_t touchedAtAll = 0;
    for (int n = 0; n < 200; ++n) {
      SCOPED_TRACE(testing::Message() << "step " << n);
      std::set<int> touchedOurs, touchedBullets;
      std::vector<std::pair<int, int>> manifoldsOurs, manifoldsBullets;
      ours.step(n, turning, touchedOurs, manifoldsOurs);
      bullets.step(n, turning, touchedBullets, manifoldsBullets);
      ASSERT_EQ(touchedOurs, touchedBullets);
      ASSERT_EQ(manifoldsOurs, manifoldsBullets);
      for (std::size_t i = 0; i < ours.bodies.size(); ++i) {
        const btTransform& a = ours.bodies[i]->getWorldTransform();
        const btTransform& b = bullets.bodies[i]->getWorldTransform();
        ASSERT_TRUE(a.getOrigin() == b.getOrigin() && a.getBasis() == b.getBasis()) << "body " << i;
      }
      touchedAtAll += touchedOurs.size();
    }
    EXPECT_GT(touchedAtAll, 0u);
  }
}

}  // namespace
}  // namespace corral
