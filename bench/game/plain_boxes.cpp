/*
 * Builds a Bullet world of one ground slab and a grid of small boxes, lets it settle in the
 * constructor, then times further steps of it. stepMs first forces every box to one activation
 * state, so the same world can be measured asleep and awake in turn.
 */
#include "plain_boxes.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <vector>

#include "app/thread_clock.h"

namespace corral::bench {

struct PlainBoxes::World {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btBoxShape ground{btVector3(20, 0.5f, 200)};
  btBoxShape box{btVector3(0.1f, 0.1f, 0.1f)};  // a field body's size and mass
  std::vector<std::unique_ptr<btRigidBody>> bodies;

  btRigidBody& add(btCollisionShape& shape, float mass, btVector3 at) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape.calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
    info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), at);
    info.m_friction = 0.9f;
    bodies.push_back(std::make_unique<btRigidBody>(info));
    world.addRigidBody(bodies.back().get());
    return *bodies.back();
  }

  // The bodies are destroyed before the world, which still points at them, so they are taken out
  // first.
  ~World() {
    for (auto& b : bodies) world.removeRigidBody(b.get());
  }
};

PlainBoxes::PlainBoxes(int count) : w_(std::make_unique<World>()) {
  w_->world.setGravity({0, -9.81f, 0});
  // As the game's backend runs it: resting bodies' boxes are not refreshed.
  w_->world.setForceUpdateAllAabbs(false);
  // Top face at y = 0, under boxes centred at 0.1. The ground takes slot 0.
  w_->add(w_->ground, 0, {0, -0.5f, 0});
  constexpr int kColumns = 60;  // 0.5 apart: no two boxes touch
  for (int i = 0; i < count; ++i)
    w_->add(w_->box, 0.05f,
            {-15.0f + 0.5f * static_cast<float>(i % kColumns), 0.1f,
             -190.0f + 0.5f * static_cast<float>(i / kColumns)});
  for (int i = 0; i < 10; ++i) w_->world.stepSimulation(0.02f, 0);  // let contacts form
}

PlainBoxes::~PlainBoxes() = default;

double PlainBoxes::stepMs(bool awake, int steps) {
  // Starts at 1 to leave the ground alone.
  for (std::size_t i = 1; i < w_->bodies.size(); ++i)
    w_->bodies[i]->forceActivationState(awake ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  // One untimed step absorbs the change of state. With zero substeps allowed, Bullet advances by
  // exactly the time given.
  w_->world.stepSimulation(0.02f, 0);
  const double t0 = threadCpuSeconds();
  for (int i = 0; i < steps; ++i) w_->world.stepSimulation(0.02f, 0);
  return (threadCpuSeconds() - t0) * 1000.0 / steps;
}

}  // namespace corral::bench
