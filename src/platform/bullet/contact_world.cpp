#include "platform/bullet/contact_world.h"

namespace corral {

void ContactIslands::updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) {
  // Island tags as Bullet's own manager numbers them (its static-island build): dynamic
  // bodies in world order; static and kinematic ones join no island.
  btCollisionObjectArray& objects = world->getCollisionObjectArray();
  int index = 0;
  for (int i = 0; i < objects.size(); ++i) {
    btCollisionObject* o = objects[i];
    if (!o->isStaticOrKinematicObject()) o->setIslandTag(index++);
    o->setCompanionId(-1);
    o->setHitFraction(1);
  }
  initUnionFind(index);
  // The narrow phase has just refreshed the manifolds of every pair with a body awake; the
  // manifolds of two sleeping bodies keep their last points, so a resting pile stays one.
  for (int m = 0; m < dispatcher->getNumManifolds(); ++m) {
    const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(m);
    if (manifold->getNumContacts() == 0) continue;
    const btCollisionObject* a = manifold->getBody0();
    const btCollisionObject* b = manifold->getBody1();
    if (a->mergesSimulationIslands() && b->mergesSimulationIslands())
      getUnionFind().unite(a->getIslandTag(), b->getIslandTag());
  }
}

ContactWorld::ContactWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                           btConstraintSolver* solver, btCollisionConfiguration* config)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config) {
  // Replace the manager the base made for itself; ours lives and dies with this world.
  if (m_ownsIslandManager) {
    m_islandManager->~btSimulationIslandManager();
    btAlignedFree(m_islandManager);
  }
  m_islandManager = &islands_;
  m_ownsIslandManager = false;
}

ContactWorld::~ContactWorld() = default;

}  // namespace corral
