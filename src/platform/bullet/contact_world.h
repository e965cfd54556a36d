#pragma once
// A Bullet world whose sleep islands are made of bodies that really touch.
//
// Bullet joins two bodies into one island when their bounding boxes overlap, so a field of
// resting bodies laid close together becomes one island and a touch anywhere wakes all of
// it. Here only a contact manifold with points joins two bodies: a pile that touches stays
// one island and topples together, its neighbours a hair apart sleep on.

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <btBulletDynamicsCommon.h>

namespace corral {

class ContactIslands final : public btSimulationIslandManager {
 public:
  void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override;
};

class ContactWorld final : public btDiscreteDynamicsWorld {
 public:
  ContactWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
               btConstraintSolver* solver, btCollisionConfiguration* config);
  ~ContactWorld() override;
  ContactWorld(const ContactWorld&) = delete;
  ContactWorld& operator=(const ContactWorld&) = delete;

 private:
  ContactIslands islands_;
};

}  // namespace corral
