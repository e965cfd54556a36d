#include "platform/bullet/contact_world.h"

#include <algorithm>

namespace corral {

void ContactIslands::updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) {
  // Island tags as Bullet's own manager numbers them (its static-island build): dynamic
  // bodies in world order; static and kinematic ones join no island.
  btCollisionObjectArray& objects = world->getCollisionObjectArray();
  byTag_.clear();
  int index = 0;
  for (int i = 0; i < objects.size(); ++i) {
    btCollisionObject* o = objects[i];
    if (!o->isStaticOrKinematicObject()) {
      o->setIslandTag(index++);
      byTag_.push_back(static_cast<btRigidBody*>(o));  // only rigid bodies are dynamic here
    }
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
  listWoken(dispatcher);
}

void ContactIslands::listWoken(btDispatcher* dispatcher) {
  // What Bullet's island pass is about to wake, found the way it will: every sleeping body of
  // an island that holds a body awake (and not merely about to sleep), and every sleeping
  // body a moving kinematic one has a manifold with, contact points or not.
  for (int m = 0; m < dispatcher->getNumManifolds(); ++m) {
    const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(m);
    const btCollisionObject* pair[2] = {manifold->getBody0(), manifold->getBody1()};
    for (int k = 0; k < 2; ++k) {
      const btCollisionObject* pusher = pair[k];
      auto* other = const_cast<btCollisionObject*>(pair[1 - k]);
      if (pusher->isKinematicObject() && pusher->getActivationState() != ISLAND_SLEEPING &&
          pusher->hasContactResponse() && !other->isStaticOrKinematicObject() &&
          other->getActivationState() == ISLAND_SLEEPING)
        world_.list(*static_cast<btRigidBody*>(other));
    }
  }
  const std::size_t n = byTag_.size();
  wakes_.assign(n, 0);
  bool any = false;
  const btAlignedObjectArray<btRigidBody*>& listed = world_.m_nonStaticRigidBodies;
  for (int i = 0; i < listed.size(); ++i) {
    const int state = listed[i]->getActivationState();
    if (state != ACTIVE_TAG && state != DISABLE_DEACTIVATION) continue;
    wakes_[static_cast<std::size_t>(getUnionFind().find(listed[i]->getIslandTag()))] = 1;
    any = true;
  }
  if (!any) return;
  for (std::size_t i = 0; i < n; ++i) {
    if (!wakes_[static_cast<std::size_t>(getUnionFind().find(static_cast<int>(i)))]) continue;
    if (byTag_[i]->getActivationState() == ISLAND_SLEEPING) world_.list(*byTag_[i]);
  }
}

ContactWorld::ContactWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                           btConstraintSolver* solver, btCollisionConfiguration* config)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config), islands_(*this) {
  // Replace the manager the base made for itself; ours lives and dies with this world.
  if (m_ownsIslandManager) {
    m_islandManager->~btSimulationIslandManager();
    btAlignedFree(m_islandManager);
  }
  m_islandManager = &islands_;
  m_ownsIslandManager = false;
}

ContactWorld::~ContactWorld() = default;

void ContactWorld::addRigidBody(btRigidBody* body, int group, int mask) {
  // Bullet lists every body that is not static; ours come in awake and are listed.
  btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
  if (!body->isStaticObject()) body->setUserIndex2(kListed);
  if (body->isKinematicObject()) kinematic_.push_back(body);
}

void ContactWorld::removeRigidBody(btRigidBody* body) {
  btDiscreteDynamicsWorld::removeRigidBody(body);  // drops it from the list if it is there
  body->setUserIndex2(-1);
  if (body->isKinematicObject()) kinematic_.remove(body);
}

void ContactWorld::addCollisionObject(btCollisionObject* object, int group, int mask) {
  btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
  if (object->getInternalType() == btCollisionObject::CO_GHOST_OBJECT) ghosts_.push_back(object);
  // Room for every body to wake at once, taken while bodies are added (which grows Bullet's
  // own arrays too), so a step allocates nothing, however many it wakes.
  const int room = m_collisionObjects.capacity();
  if (m_nonStaticRigidBodies.capacity() < room) m_nonStaticRigidBodies.reserve(room);
  islands_.reserve(static_cast<std::size_t>(room));
}

void ContactWorld::removeCollisionObject(btCollisionObject* object) {
  if (object->getInternalType() == btCollisionObject::CO_GHOST_OBJECT) ghosts_.remove(object);
  btDiscreteDynamicsWorld::removeCollisionObject(object);
}

void ContactWorld::updateAabbs() {
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
    updateSingleAabb(m_nonStaticRigidBodies[i]);
  for (int i = 0; i < kinematic_.size(); ++i) updateSingleAabb(kinematic_[i]);
  for (int i = 0; i < ghosts_.size(); ++i) updateSingleAabb(ghosts_[i]);
}

void ContactWorld::list(btRigidBody& body) {
  if (isListed(body)) return;
  body.setUserIndex2(kListed);
  m_nonStaticRigidBodies.push_back(&body);
}

void ContactWorld::wake(btRigidBody& body) {
  body.activate(true);
  if (body.getBroadphaseHandle() && !body.isStaticOrKinematicObject()) list(body);
}

void ContactWorld::rest(btRigidBody& body) {
  body.forceActivationState(ISLAND_SLEEPING);
  if (!isListed(body)) return;
  body.setUserIndex2(-1);
  const int last = m_nonStaticRigidBodies.size() - 1;
  if (last >= 0 && m_nonStaticRigidBodies[last] == &body)
    m_nonStaticRigidBodies.pop_back();  // just added: the usual case
  else
    m_nonStaticRigidBodies.remove(&body);
}

int ContactWorld::stepSimulation(btScalar timeStep, int maxSubSteps, btScalar fixedTimeStep) {
  const int steps = btDiscreteDynamicsWorld::stepSimulation(timeStep, maxSubSteps, fixedTimeStep);
  // What fell asleep leaves the list, in order, so the next steps walk only what moves.
  int kept = 0;
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* b = m_nonStaticRigidBodies[i];
    if (b->isActive()) {
      m_nonStaticRigidBodies[kept++] = b;
    } else {
      b->setUserIndex2(-1);
    }
  }
  m_nonStaticRigidBodies.resize(kept);
  awakeDynamic_ = kept;
  return steps;
}

void ContactWorld::saveKinematicState(btScalar timeStep) {
  // Bullet walks every object for its kinematic ones; ours are known.
  for (int i = 0; i < kinematic_.size(); ++i)
    if (kinematic_[i]->getActivationState() != ISLAND_SLEEPING)
      kinematic_[i]->saveKinematicState(timeStep);
}

}  // namespace corral
