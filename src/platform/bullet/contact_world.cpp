#include "platform/bullet/contact_world.h"

#include <algorithm>

#include "platform/bullet/neighbour_pair_cache.h"
#include "platform/bullet/pooled_dispatcher.h"

namespace corral {

void ContactIslands::reserve(std::size_t bodies) {
  if (members_.capacity() < bodies) members_.reserve(bodies);
  if (wakes_.capacity() < bodies) wakes_.reserve(bodies);
  if (unions_.capacity() < 4 * bodies) unions_.reserve(4 * bodies);
  if (pending_.capacity() < 4 * bodies) pending_.reserve(4 * bodies);
  if (view_.capacity() < 4 * bodies) view_.reserve(4 * bodies);
  if (reached_.capacity() < bodies) reached_.reserve(bodies);
  reserveUserIndices(bodies);
  if (bodyPairs_.capacity() < bodies) bodyPairs_.reserve(bodies);
  if (found_.capacity() < 4) found_.reserve(4);  // a pair has one manifold
  if (unionRoom_ < bodies) {
    // Its elements keep their memory when it is reset to fewer.
    const int keep = getUnionFind().getNumElements();
    getUnionFind().allocate(static_cast<int>(bodies));
    getUnionFind().allocate(keep);
    unionRoom_ = bodies;
  }
}

void ContactIslands::reserveUserIndices(std::size_t n) {
  if (reachedAt_.size() < n) reachedAt_.resize(n, 0);
}

void ContactIslands::join(btCollisionObject& body) {
  body.setIslandTag(static_cast<int>(members_.size()));
  body.setHitFraction(1);
  members_.push_back(static_cast<btRigidBody*>(&body));  // only rigid bodies are dynamic here
}

void ContactIslands::visit(const btPersistentManifold& manifold) {
  auto member = [](const btCollisionObject* o) { return o->getIslandTag() >= 0; };
  auto* a = const_cast<btCollisionObject*>(manifold.getBody0());
  auto* b = const_cast<btCollisionObject*>(manifold.getBody1());
  // A moving kinematic body wakes what it has a manifold with, contact points or not
  // (Bullet's island pass does, after its islands): that body is solved in this step.
  for (auto [pusher, other] : {std::pair{a, b}, std::pair{b, a}}) {
    if (pusher->isKinematicObject() && pusher->getActivationState() != ISLAND_SLEEPING &&
        pusher->hasContactResponse() && !other->isStaticOrKinematicObject() &&
        other->getActivationState() == ISLAND_SLEEPING && !member(other)) {
      join(*other);
      world_.list(*static_cast<btRigidBody*>(other));
    }
  }
  // The narrow phase has just refreshed the manifolds of every pair with a body awake; the
  // manifolds of two sleeping bodies keep their last points, so a resting pile stays one.
  if (manifold.getNumContacts() == 0) return;
  if (!a->mergesSimulationIslands() || !b->mergesSimulationIslands()) return;
  if (!member(a) && !member(b)) {
    pending_.push_back(&manifold);
    return;
  }
  if (!member(a)) join(*a);
  if (!member(b)) join(*b);
  unions_.emplace_back(a->getIslandTag(), b->getIslandTag());
}

bool ContactIslands::settlePending() {
  // Contacts between sleeping bodies count where a chain of them reaches a member. Each sweep
  // takes a contact that has reached one out and puts the last in its place, so the order they
  // are taken in depends on every contact still waiting, those of the whole world included.
  auto member = [](const btCollisionObject* o) { return o->getIslandTag() >= 0; };
  int taken = 0;
  for (bool grew = true; grew;) {
    grew = false;
    for (std::size_t i = 0; i < pending_.size();) {
      auto* a = const_cast<btCollisionObject*>(pending_[i]->getBody0());
      auto* b = const_cast<btCollisionObject*>(pending_[i]->getBody1());
      if (!member(a) && !member(b)) {
        ++i;
        continue;
      }
      if (!member(a)) join(*a);
      if (!member(b)) join(*b);
      unions_.emplace_back(a->getIslandTag(), b->getIslandTag());
      pending_[i] = pending_.back();
      pending_.pop_back();
      grew = true;
      ++taken;
    }
  }
  return taken <= 1;
}

void ContactIslands::markReached(const btCollisionObject& body) {
  const int key = body.getUserIndex();
  if (key < 0) {
    unnumbered_ = true;
    return;
  }
  const auto k = static_cast<std::size_t>(key);
  if (reachedAt_.size() <= k) reachedAt_.resize(k + 1, 0);
  if (reachedAt_[k] == pass_) return;
  reachedAt_[k] = pass_;
  reached_.push_back(&body);
}

bool ContactIslands::reached(const btCollisionObject& body) const {
  const int key = body.getUserIndex();
  return key >= 0 && static_cast<std::size_t>(key) < reachedAt_.size() &&
         reachedAt_[static_cast<std::size_t>(key)] == pass_;
}

void ContactIslands::reachOn(const btPersistentManifold& manifold) {
  const btCollisionObject* a = manifold.getBody0();
  const btCollisionObject* b = manifold.getBody1();
  if (manifold.getNumContacts() == 0 || !a->mergesSimulationIslands() ||
      !b->mergesSimulationIslands())
    return;
  if (reached(*a))
    markReached(*b);
  else if (reached(*b))
    markReached(*a);
}

void ContactIslands::appendManifolds(const btCollisionObject& body) {
  bodyPairs_.clear();
  if (const btBroadphaseProxy* p = body.getBroadphaseHandle()) world_.pairs_.pairsOf(p, bodyPairs_);
  for (btBroadphasePair* pair : bodyPairs_) {
    if (!pair->m_algorithm) continue;
    found_.resize(0);
    pair->m_algorithm->getAllContactManifolds(found_);
    for (int m = 0; m < found_.size(); ++m) view_.push_back(found_[m]);
  }
}

bool ContactIslands::gatherView() {
  view_.clear();
  reached_.clear();
  unnumbered_ = false;
  if (++pass_ == 0) {  // the stamps wrapped: none may look current
    std::fill(reachedAt_.begin(), reachedAt_.end(), 0u);
    pass_ = 1;
  }
  const btAlignedObjectArray<btRigidBody*>& listed = world_.m_nonStaticRigidBodies;
  for (int i = 0; i < listed.size(); ++i) markReached(*listed[i]);
  // The narrow phase has just gathered the pairs of the awake, kinematic and trigger bodies; a
  // trigger's manifolds neither join islands nor go to the solver. A kinematic body reaches
  // what it could wake: any body at rest it has a manifold with.
  auto ghost = [](const btCollisionObject* o) {
    return o->getInternalType() == btCollisionObject::CO_GHOST_OBJECT;
  };
  auto pushes = [](const btCollisionObject* k, const btCollisionObject* other) {
    return k->isKinematicObject() && k->getActivationState() != ISLAND_SLEEPING &&
           k->hasContactResponse() && !other->isStaticOrKinematicObject() &&
           other->getActivationState() == ISLAND_SLEEPING;
  };
  for (btBroadphasePair* pair : world_.awakePairs_) {
    const auto* a = static_cast<const btCollisionObject*>(pair->m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pair->m_pProxy1->m_clientObject);
    if (!pair->m_algorithm || ghost(a) || ghost(b)) continue;
    found_.resize(0);
    pair->m_algorithm->getAllContactManifolds(found_);
    if (found_.size() == 0) continue;
    for (int m = 0; m < found_.size(); ++m) view_.push_back(found_[m]);
    if (pushes(a, b)) markReached(*b);
    if (pushes(b, a)) markReached(*a);
  }
  // Contacts reach on through the bodies that join islands: those of the bodies listed are
  // among the manifolds gathered, a body reached anew brings its own.
  const std::size_t gathered = view_.size();
  for (std::size_t m = 0; m < gathered; ++m) reachOn(*view_[m]);
  for (std::size_t r = static_cast<std::size_t>(listed.size()); r < reached_.size(); ++r) {
    const std::size_t from = view_.size();
    appendManifolds(*reached_[r]);
    for (std::size_t m = from; m < view_.size(); ++m) reachOn(*view_[m]);
  }
  if (unnumbered_) return false;
  std::sort(view_.begin(), view_.end(),
            [](const btPersistentManifold* x, const btPersistentManifold* y) {
              return x->m_index1a < y->m_index1a;
            });
  view_.erase(std::unique(view_.begin(), view_.end()), view_.end());
  return true;
}

void ContactIslands::updateActivationState(btCollisionWorld*, btDispatcher* dispatcher) {
  // Every body outside the islands has tag -1 (new ones, and last step's members released):
  // a tag of 0 or more means a member. Static and kinematic bodies join no island.
  // The bodies a kinematic body wakes are listed as they join: a second try starts from the
  // bodies listed before the first.
  const int listedBefore = world_.m_nonStaticRigidBodies.size();
  auto start = [this, listedBefore] {
    members_.clear();
    unions_.clear();
    pending_.clear();
    const btAlignedObjectArray<btRigidBody*>& listed = world_.m_nonStaticRigidBodies;
    for (int i = 0; i < listedBefore; ++i) join(*listed[i]);
  };
  // Walking every manifold is the cheaper way where they are fewer than the pairs to gather.
  bool viewed = false;
  if (world_.viewing_ &&
      dispatcher->getNumManifolds() > static_cast<int>(world_.awakePairs_.size()) && gatherView()) {
    start();
    for (btPersistentManifold* m : view_) visit(*m);
    // Another order of the pending contacts than the walk over every manifold would take
    // could make other islands: then take them all.
    viewed = settlePending();
    if (!viewed)
      for (btRigidBody* b : members_) b->setIslandTag(-1);
  }
  if (viewed) {
    world_.viewing_->setView(&view_);
    walked_ = static_cast<int>(view_.size());
  } else {
    walked_ = dispatcher->getNumManifolds();
    start();
    for (int m = 0; m < dispatcher->getNumManifolds(); ++m)
      visit(*dispatcher->getManifoldByIndexInternal(m));
    settlePending();
  }
  initUnionFind(static_cast<int>(members_.size()));
  for (auto [x, y] : unions_) getUnionFind().unite(x, y);
  listWoken();
}

void ContactIslands::storeIslandActivationState(btCollisionWorld*) {
  // As Bullet's own (static-island build) does for all bodies, for the members only: the
  // element keeps the body's index in the world's array, the tag its island.
  for (std::size_t k = 0; k < members_.size(); ++k) {
    const int index = static_cast<int>(k);
    members_[k]->setIslandTag(getUnionFind().find(index));
    getUnionFind().getElement(index).m_sz = members_[k]->getWorldArrayIndex();
    members_[k]->setCompanionId(-1);
  }
}

void ContactIslands::endView() {
  if (world_.viewing_) world_.viewing_->setView(nullptr);
}

void ContactIslands::release() {
  for (btRigidBody* b : members_) b->setIslandTag(-1);
  members_.clear();
}

void ContactIslands::listWoken() {
  // What Bullet's island pass is about to wake, found the way it will: every sleeping body of
  // an island that holds a body awake (and not merely about to sleep).
  const std::size_t n = members_.size();
  wakes_.assign(n, 0);
  bool any = false;
  for (std::size_t i = 0; i < n; ++i) {
    const int state = members_[i]->getActivationState();
    if (state != ACTIVE_TAG && state != DISABLE_DEACTIVATION) continue;
    wakes_[static_cast<std::size_t>(getUnionFind().find(static_cast<int>(i)))] = 1;
    any = true;
  }
  if (!any) return;
  for (std::size_t i = 0; i < n; ++i) {
    if (!wakes_[static_cast<std::size_t>(getUnionFind().find(static_cast<int>(i)))]) continue;
    if (members_[i]->getActivationState() == ISLAND_SLEEPING) world_.list(*members_[i]);
  }
}

ContactWorld::ContactWorld(btCollisionDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                           NeighbourPairCache& pairs, btConstraintSolver* solver,
                           btCollisionConfiguration* config)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config),
      islands_(*this),
      dispatcher_(*dispatcher),
      viewing_(dynamic_cast<PooledDispatcher*>(dispatcher)),
      pairs_(pairs) {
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
  if (body->isKinematicObject()) {
    kinematic_.push_back(body);
    kinematicSaves_.push_back({});
  }
}

void ContactWorld::removeRigidBody(btRigidBody* body) {
  btDiscreteDynamicsWorld::removeRigidBody(body);  // drops it from the list if it is there
  body->setUserIndex2(-1);
  if (!body->isKinematicObject()) return;
  const int at = kinematic_.findLinearSearch(body);
  if (at == kinematic_.size()) return;
  // As Bullet's own removal: the last one takes its place.
  kinematic_.removeAtIndex(at);
  kinematicSaves_.removeAtIndex(at);
}

void ContactWorld::addCollisionObject(btCollisionObject* object, int group, int mask) {
  btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
  if (object->getInternalType() == btCollisionObject::CO_GHOST_OBJECT) ghosts_.push_back(object);
  reserveBodies(m_collisionObjects.capacity());
}

void ContactWorld::reserveBodies(int room) {
  // Room for every body to wake at once, taken while bodies are added (which grows Bullet's
  // own arrays too), so a step allocates nothing, however many it wakes.
  if (m_collisionObjects.capacity() < room) m_collisionObjects.reserve(room);
  if (m_nonStaticRigidBodies.capacity() < room) m_nonStaticRigidBodies.reserve(room);
  if (static_cast<int>(awakePairs_.capacity()) < 8 * room)
    awakePairs_.reserve(8 * static_cast<std::size_t>(room));
  islands_.reserve(static_cast<std::size_t>(room));
}

void ContactWorld::reserveUserIndices(int below) {
  islands_.reserveUserIndices(static_cast<std::size_t>(below));
}

void ContactWorld::removeCollisionObject(btCollisionObject* object) {
  if (object->getInternalType() == btCollisionObject::CO_GHOST_OBJECT) ghosts_.remove(object);
  btDiscreteDynamicsWorld::removeCollisionObject(object);
}

void ContactWorld::updateAabbs() {
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
    updateSingleAabb(m_nonStaticRigidBodies[i]);
  for (int i = 0; i < kinematic_.size(); ++i) {
    btBroadphaseProxy* p = kinematic_[i]->getBroadphaseHandle();
    KinematicSave& save = kinematicSaves_[i];
    if (p && !save.moved && save.padded) {
      // Unmoved since its last bounds: the broadphase gets those again, as it would have.
      const btVector3 lo = p->m_aabbMin, hi = p->m_aabbMax;
      getBroadphase()->setAabb(p, lo, hi, getDispatcher());
    } else {
      updateSingleAabb(kinematic_[i]);
      save.padded = true;
    }
  }
  for (int i = 0; i < ghosts_.size(); ++i) updateSingleAabb(ghosts_[i]);
}

void ContactWorld::performDiscreteCollisionDetection() {
  updateAabbs();
  computeOverlappingPairs();
  // Only a body that can move makes a pair worth testing: one asleep, static or frozen is not
  // on these lists, and two of those Bullet would skip. Sorted by address is the pair
  // array's order, the order Bullet dispatches in, so manifolds come and go as they would.
  awakePairs_.clear();
  auto from = [this](const btCollisionObject* o) {
    if (const btBroadphaseProxy* p = o->getBroadphaseHandle()) pairs_.pairsOf(p, awakePairs_);
  };
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) from(m_nonStaticRigidBodies[i]);
  for (int i = 0; i < kinematic_.size(); ++i) from(kinematic_[i]);
  for (int i = 0; i < ghosts_.size(); ++i) from(ghosts_[i]);
  std::sort(awakePairs_.begin(), awakePairs_.end());
  awakePairs_.erase(std::unique(awakePairs_.begin(), awakePairs_.end()), awakePairs_.end());
  btNearCallback near = dispatcher_.getNearCallback();
  for (btBroadphasePair* p : awakePairs_) near(*p, dispatcher_, getDispatchInfo());
}

void ContactWorld::list(btRigidBody& body) {
  if (isListed(body)) return;
  body.setUserIndex2(kListed);
  body.setUserIndex3(0);
  m_nonStaticRigidBodies.push_back(&body);
}

void ContactWorld::wake(btRigidBody& body) {
  body.activate(true);
  body.setUserIndex3(0);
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

void ContactWorld::solveConstraints(btContactSolverInfo& info) {
  btDiscreteDynamicsWorld::solveConstraints(info);
  islands_.endView();
}

int ContactWorld::stepSimulation(btScalar timeStep, int maxSubSteps, btScalar fixedTimeStep) {
  const int steps = btDiscreteDynamicsWorld::stepSimulation(timeStep, maxSubSteps, fixedTimeStep);
  islands_.release();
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

void ContactWorld::updateActivationState(btScalar timeStep) {
  btDiscreteDynamicsWorld::updateActivationState(timeStep);
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody& b = *m_nonStaticRigidBodies[i];
    const bool still = b.getLinearVelocity().length2() < kStillSpeed * kStillSpeed &&
                       b.getAngularVelocity().length2() < kStillSpin * kStillSpin;
    const int steps = still ? std::max(0, b.getUserIndex3()) + 1 : 0;
    b.setUserIndex3(steps);
    if (steps < kStillSteps || b.getActivationState() != ACTIVE_TAG) continue;
    // Its timer past Bullet's limit keeps it wanting to sleep in the next steps too, and its
    // island sleeps once every body in it wants to.
    b.setDeactivationTime(gDeactivationTime + timeStep);
    b.setActivationState(WANTS_DEACTIVATION);
  }
}

void ContactWorld::saveKinematicState(btScalar timeStep) {
  // Bullet walks every object for its kinematic ones; ours are known.
  for (int i = 0; i < kinematic_.size(); ++i) {
    btRigidBody& k = *kinematic_[i];
    KinematicSave& save = kinematicSaves_[i];
    save.moved = true;
    if (k.getActivationState() == ISLAND_SLEEPING) continue;
    // One that has not moved since a save that found it unmoved keeps that save's velocities
    // (from two equal poses); a door waiting for its stage costs nothing.
    const bool still = k.getWorldTransform() == k.getInterpolationWorldTransform();
    save.moved = !still;
    if (still && save.stillAt == timeStep) continue;
    save.stillAt = still ? timeStep : 0;
    k.saveKinematicState(timeStep);
  }
}

}  // namespace corral
