// The island pass that walks only the manifolds the awake bodies can reach, against the same
// world walking every manifold: the same islands, so the same motion to the bit.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/bullet/contact_world.h"
#include "platform/bullet/convex_collision_config.h"
#include "platform/bullet/neighbour_pair_cache.h"
#include "platform/bullet/pooled_dispatcher.h"
#include "platform/bullet/pooled_solver.h"

namespace corral {
namespace {

/// A plain dispatcher: its world walks every manifold in the island pass.
class EveryManifold final : public btCollisionDispatcher {
 public:
  EveryManifold(btCollisionConfiguration* config, int) : btCollisionDispatcher(config) {}
};

/// Piles of cubes side by side that settle and sleep with their contacts (chains of resting
/// manifolds), a far pile that sleeps on, a kinematic paddle that pushes into the first piles,
/// a cube dropped on the last one and one dropped on the far pile.
template <class Dispatcher>
struct Piles {
  Piles() {
    world.setGravity({0, -9.81f, 0});
    pairs.reserve(512, 4096);
    world.addRigidBody(&add(ground, 0, {0, -0.5f, 0}), 1, -1);
    for (int x = 0; x < 6; ++x)
      for (int y = 0; y < 3; ++y)
        world.addRigidBody(&add(cube, 1, {-2 + 0.5f * x, 0.25f + 0.5f * y, 0}), 1, -1);
    for (int x = 0; x < 3; ++x)
      for (int y = 0; y < 2; ++y)
        world.addRigidBody(&add(cube, 1, {-2 + 0.5f * x, 0.25f + 0.5f * y, 6}), 1, -1);
    paddle = &add(cube, 0, {-3.5f, 0.25f, 0});
    paddle->setCollisionFlags(paddle->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    paddle->setActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(paddle, 1, -1);
  }

  ~Piles() {
    for (auto& b : bodies)
      if (b->isInWorld()) world.removeRigidBody(b.get());
  }

  btRigidBody& add(btCollisionShape& shape, btScalar mass, btVector3 at) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape.calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
    info.m_startWorldTransform.setIdentity();
    info.m_startWorldTransform.setOrigin(at);
    info.m_friction = 0.6f;
    bodies.push_back(std::make_unique<btRigidBody>(info));
    btRigidBody& b = *bodies.back();
    b.setUserIndex(static_cast<int>(bodies.size()) - 1);
    return b;
  }

  void step(int n) {
    if (n >= 150 && n < 210) {
      btTransform t = paddle->getWorldTransform();
      t.getOrigin() += btVector3(0.02f, 0, 0);
      paddle->setWorldTransform(t);
    }
    if (n == 260) world.addRigidBody(&add(cube, 1, {0.5f, 2.5f, 0.1f}), 1, -1);
    if (n == 330) world.addRigidBody(&add(cube, 1, {-1.5f, 2, 6.1f}), 1, -1);
    world.stepSimulation(1.0f / 60, 0);
  }

  ConvexCollisionConfig config{4096, 4096};
  Dispatcher dispatcher{&config, 4096};
  NeighbourPairCache pairs;
  btDbvtBroadphase broadphase{&pairs};
  PooledSolver solver;
  ContactWorld world{&dispatcher, &broadphase, pairs, &solver, &config};
  btBoxShape ground{btVector3(20, 0.5f, 20)};
  btBoxShape cube{btVector3(0.25f, 0.25f, 0.25f)};
  btRigidBody* paddle = nullptr;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
};

TEST(ContactIslands, WalkingWhatTheAwakeReachMovesAsWalkingEveryManifold) {
  Piles<PooledDispatcher> ours;
  Piles<EveryManifold> every;
  int fewer = 0, asleep = 0;
  for (int n = 0; n < 420; ++n) {
    SCOPED_TRACE(testing::Message() << "step " << n);
    ours.step(n);
    every.step(n);
    ASSERT_EQ(ours.bodies.size(), every.bodies.size());
    for (std::size_t i = 0; i < ours.bodies.size(); ++i) {
      const btRigidBody& a = *ours.bodies[i];
      const btRigidBody& b = *every.bodies[i];
      ASSERT_TRUE(a.getWorldTransform().getOrigin() == b.getWorldTransform().getOrigin() &&
                  a.getWorldTransform().getBasis() == b.getWorldTransform().getBasis())
          << "body " << i;
      ASSERT_EQ(a.getActivationState(), b.getActivationState()) << "body " << i;
    }
    ASSERT_EQ(ours.world.awakeDynamic(), every.world.awakeDynamic());
    ASSERT_EQ(every.world.islandManifolds(), every.dispatcher.getNumManifolds());
    fewer += ours.world.islandManifolds() < ours.dispatcher.getNumManifolds();
    asleep += ours.world.awakeDynamic() == 0;
  }
  // The piles did settle (asleep with their manifolds kept), and most passes walked fewer.
  EXPECT_GT(asleep, 30);
  EXPECT_GT(fewer, 300);
}

}  // namespace
}  // namespace corral
