#pragma once
// A Bullet world whose sleep islands are made of bodies that really touch, and whose steps
// walk only the bodies that can move.
//
// Bullet joins two bodies into one island when their bounding boxes overlap, so a field of
// resting bodies laid close together becomes one island and a touch anywhere wakes all of
// it. Here only a contact manifold with points joins two bodies: a pile that touches stays
// one island and topples together, its neighbours a hair apart sleep on.
//
// Bullet also damps, predicts, integrates and checks for sleep every non-static body on every
// step, asleep or not, and builds and sorts islands of all of them. Here the islands hold
// only the bodies awake and what touches them, and its list of non-static bodies holds only
// the dynamic ones awake
// (kinematic bodies have no mass, so Bullet counts them static and keeps them apart). A body joins
// it when it is added, when the backend wakes it (`wake`) and when the island pass sees that the
// step wakes it (an island with an awake body in it, or a kinematic body's contact); it leaves when
// it falls asleep.
//
// The narrow phase likewise visits only the pairs of what can move (the bodies on that list,
// kinematic bodies and triggers), in the order of Bullet's pair array: a pair of two bodies at
// rest is never dispatched, as Bullet's dispatcher skips it after looking at it.
//
// The island pass, ours and Bullet's, walks the manifolds of the bodies it can reach (from the
// awake ones through contacts, and from kinematic bodies), in the dispatcher's order, instead of
// every manifold of the world: the resting contacts of a large field cost nothing. The islands,
// and the order the solver gets them in, are what the walk over every manifold gives: where a
// chain of resting contacts could be taken in another order, the step walks them all.

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <btBulletDynamicsCommon.h>

#include <vector>

namespace corral {

class ContactWorld;
class NeighbourPairCache;
class PooledDispatcher;

class ContactIslands final : public btSimulationIslandManager {
 public:
  explicit ContactIslands(ContactWorld& world) : world_(world) {}
  /// The bodies of this step's islands: every body awake, and whatever touches one of them,
  /// directly or through other touching bodies. The rest sleep on untouched.
  void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override;
  void storeIslandActivationState(btCollisionWorld* world) override;
  /// After the solver: the dispatcher lists all its manifolds again.
  void endView();
  /// After the step: the members leave their islands (tag -1), so the next pass can tell a
  /// member by its tag alone.
  void release();
  /// Room for this many bodies, so the island pass allocates nothing.
  void reserve(std::size_t bodies);
  /// Room for bodies with user indices below `n`.
  void reserveUserIndices(std::size_t n);
  /// Manifolds the last island pass walked.
  int walked() const { return walked_; }

 private:
  void join(btCollisionObject& body);
  /// The pass over one manifold, in the dispatcher's order.
  void visit(const btPersistentManifold& manifold);
  /// Joins what the pending contacts reach; false when more than one of them had to wait.
  bool settlePending();
  /// The manifolds of the bodies the islands can reach, in the dispatcher's order, into
  /// `view_`: the rest are of bodies that sleep on. False when a body has no user index.
  bool gatherView();
  void markReached(const btCollisionObject& body);
  bool reached(const btCollisionObject& body) const;
  /// A contact that joins islands reaches from either of its bodies to the other.
  void reachOn(const btPersistentManifold& manifold);
  void appendManifolds(const btCollisionObject& body);
  /// Lists the sleeping bodies this step's island pass wakes, before it wakes them.
  void listWoken();

  ContactWorld& world_;
  std::vector<btRigidBody*> members_;                 // by island tag
  std::vector<std::pair<int, int>> unions_;           // tags of bodies in contact
  std::vector<const btPersistentManifold*> pending_;  // contacts of two non-members
  std::vector<char> wakes_;                           // by island root: an awake body is in it
  std::size_t unionRoom_ = 0;                         // elements the union-find has memory for
  std::vector<btPersistentManifold*> view_;           // this step's manifolds that can matter
  std::vector<const btCollisionObject*> reached_;     // bodies the islands can reach
  std::vector<unsigned> reachedAt_;                   // by user index: the pass that reached it
  unsigned pass_ = 0;
  bool unnumbered_ = false;  // a body reached has no user index: the view cannot be made
  int walked_ = 0;
  std::vector<btBroadphasePair*> bodyPairs_;
  btManifoldArray found_;
};

class ContactWorld final : public btDiscreteDynamicsWorld {
 public:
  /// `pairs` is the broadphase's pair cache.
  ContactWorld(btCollisionDispatcher* dispatcher, btBroadphaseInterface* broadphase,
               NeighbourPairCache& pairs, btConstraintSolver* solver,
               btCollisionConfiguration* config);
  ~ContactWorld() override;
  ContactWorld(const ContactWorld&) = delete;
  ContactWorld& operator=(const ContactWorld&) = delete;

  void addRigidBody(btRigidBody* body, int group, int mask) override;
  void removeRigidBody(btRigidBody* body) override;
  void addCollisionObject(btCollisionObject* object, int group, int mask) override;
  /// Room for this many bodies in Bullet's arrays and the step's own lists, so a scene that
  /// streams its bodies in never grows them mid-play.
  void reserveBodies(int bodies);
  /// Room for bodies with user indices below this (where they are not numbered from 0 up).
  void reserveUserIndices(int below);
  void removeCollisionObject(btCollisionObject* object) override;
  /// Bounding boxes of what can move: awake, kinematic and ghost bodies. Static ones are
  /// refreshed by whoever moves them (`updateSingleAabb`), sleeping ones do not move.
  void updateAabbs() override;
  void performDiscreteCollisionDetection() override;
  int stepSimulation(btScalar timeStep, int maxSubSteps = 1,
                     btScalar fixedTimeStep = btScalar(1) / btScalar(60)) override;
  void solveConstraints(btContactSolverInfo& info) override;

  /// Wakes a dynamic body in the world (moved by hand, or its support gone).
  void wake(btRigidBody& body);
  /// Puts a dynamic body that has just been added to sleep where it is.
  void rest(btRigidBody& body);
  /// Dynamic bodies the last step left awake.
  int awakeDynamic() const { return awakeDynamic_; }
  /// Manifolds the last step's island pass walked (the dispatcher may hold many more).
  int islandManifolds() const { return islands_.walked(); }

 protected:
  void saveKinematicState(btScalar timeStep) override;
  /// Bullet's sleep rule, and besides it: a body that has stood still for a moment wants to
  /// sleep at once, instead of after Bullet's two seconds below its (far looser) speeds.
  void updateActivationState(btScalar timeStep) override;

 private:
  friend class ContactIslands;
  void list(btRigidBody& body);
  static bool isListed(const btRigidBody& b) { return b.getUserIndex2() == kListed; }
  static constexpr int kListed = 1;  // in userIndex2; Bullet's default there is -1
  // Still: slower than these (metres and radians a second) for this many steps in a row,
  // counted in userIndex3.
  static constexpr btScalar kStillSpeed = 0.02f;
  static constexpr btScalar kStillSpin = 0.05f;
  static constexpr int kStillSteps = 15;

  ContactIslands islands_;
  btCollisionDispatcher& dispatcher_;
  PooledDispatcher* viewing_;  // null: a plain dispatcher, whose island pass walks every manifold
  NeighbourPairCache& pairs_;
  std::vector<btBroadphasePair*> awakePairs_;     // this step's pairs to dispatch
  btAlignedObjectArray<btRigidBody*> kinematic_;  // Bullet counts them static: never listed
  struct KinematicSave {
    btScalar stillAt = 0;  // the step of a save that found it unmoved; 0: none since it moved
    bool moved = true;     // its pose changed since the last step
    bool padded = false;   // its bounds have had their contact margin (not so when just added)
  };
  btAlignedObjectArray<KinematicSave> kinematicSaves_;  // by kinematic body
  btAlignedObjectArray<btCollisionObject*> ghosts_;
  int awakeDynamic_ = 0;
};

}  // namespace corral
