#include "platform/bullet/bullet_physics.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

#include "platform/bullet/contact_world.h"
#include "platform/bullet/convex_collision_config.h"
#include "platform/bullet/neighbour_pair_cache.h"
#include "platform/bullet/pooled_dispatcher.h"
#include "platform/bullet/pooled_solver.h"
#include "platform/bullet/trigger_pairs.h"
#include "platform/diagnostic.h"
#include "platform/game_object.h"

namespace corral {
namespace {

// A body id is a slot index (low bits) and the slot's generation (high bits, never 0), so a
// stale id resolves to nothing.
constexpr std::uint32_t kIndexBits = 20;
constexpr std::uint32_t kIndexMask = (1u << kIndexBits) - 1;
constexpr std::uint32_t kGenLimit = (1u << (32 - kIndexBits)) - 1;

btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
btQuaternion toBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
Quat fromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

int groupBits(int layer) { return static_cast<int>(1u << layer); }

// A trigger's own pair cache and list of what it overlaps start with room for two and double
// as it meets more bodies. A doubling in a dense stage reallocated mid-step, where glibc's
// malloc_consolidate over the chunks of swallowed bodies made a level's worst step; so the room is
// made when the trigger is, with stand-in pairs added and taken out again (the room stays). The
// pairs' order, which the trigger's reports follow, does not depend on the room.
void reserveTriggerPairs(btPairCachingGhostObject& ghost) {
  constexpr int kTriggerPairsReserved = 1024;
  std::vector<btBroadphaseProxy> standIns(kTriggerPairsReserved + 1);
  for (std::size_t i = 0; i < standIns.size(); ++i) {
    standIns[i].m_uniqueId = static_cast<int>(i);
    standIns[i].m_collisionFilterGroup = -1;
    standIns[i].m_collisionFilterMask = -1;
  }
  ghost.getOverlappingPairs().reserve(kTriggerPairsReserved);
  btHashedOverlappingPairCache& cache = *ghost.getOverlappingPairCache();
  for (std::size_t i = 1; i < standIns.size(); ++i)
    cache.addOverlappingPair(&standIns[0], &standIns[i]);
  for (std::size_t i = standIns.size() - 1; i >= 1; --i)
    cache.removeOverlappingPair(&standIns[0], &standIns[i], nullptr);
}

std::uint64_t pairKey(std::uint32_t a, std::uint32_t b) {
  if (a > b) std::swap(a, b);
  return (static_cast<std::uint64_t>(a) << 32) | b;
}

/// Records which dynamic bodies Bullet moved in a step; the pose is read from the body.
class MovedRecorder final : public btMotionState {
 public:
  MovedRecorder(const btTransform& start, std::vector<std::uint32_t>& moved, std::uint32_t slot)
      : start_(start), moved_(&moved), slot_(slot) {}
  void getWorldTransform(btTransform& t) const override { t = start_; }
  void setWorldTransform(const btTransform&) override { moved_->push_back(slot_); }

 private:
  btTransform start_;
  std::vector<std::uint32_t>* moved_;
  std::uint32_t slot_;
};

struct ShapeKey {
  Shape shape;
  float a, b, c;
  friend bool operator==(const ShapeKey&, const ShapeKey&) = default;
};

bool isTriggerObject(const btCollisionObject* o) {
  return (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

}  // namespace

struct BulletPhysics::World {
  struct Body {
    btCollisionObject* object = nullptr;              // a rigid body in `rigidStore`, or `ghost`
    std::unique_ptr<btPairCachingGhostObject> ghost;  // triggers
    MovedRecorder* motion = nullptr;                  // dynamic bodies, beside their rigid body
    Handle collider{};
    Handle owner{};  // the collider's object: its own colliders never pair
    Vec3 center{};
    std::uint32_t seq = 0;
    std::uint32_t gen = 0;
    int layer = 0;
    int addedGroup = 0, addedMask = 0;  // filter the body entered the world with
    int ignores = 0;                    // ignore entries naming it (a hint, may run high)
    BodyType type = BodyType::Static;
    bool live = false, trigger = false, frozen = false, inWorld = false, dirty = false;
    bool laidAtRest = false;

    btRigidBody* rigid() const { return trigger ? nullptr : static_cast<btRigidBody*>(object); }
  };

  // The island pass still reads every rigid body on every step, asleep or not; packed by
  // slot they step markedly faster (about a quarter, measured) than strewn among the
  // engine's objects.
  struct RigidStorage {
    alignas(btRigidBody) unsigned char body[sizeof(btRigidBody)];
    alignas(MovedRecorder) unsigned char motion[sizeof(MovedRecorder)];
  };
  static constexpr std::uint32_t kChunk = 256;

  RigidStorage& storage(std::uint32_t slot) {
    while (rigidStore.size() <= slot / kChunk)
      // Raw room: every slot is constructed in place when a body takes it, so clearing the
      // chunk first (as make_unique does) is a wasted pass over it. Default-initialised by
      // hand: the page's C++ library has no make_unique_for_overwrite.
      rigidStore.emplace_back(new RigidStorage[kChunk]);
    return rigidStore[slot / kChunk][slot % kChunk];
  }

  static void destroyObject(Body& b) {
    if (btRigidBody* rb = b.rigid(); rb && b.object) rb->~btRigidBody();
    if (b.motion) b.motion->~MovedRecorder();
    b.ghost.reset();
    b.object = nullptr;
    b.motion = nullptr;
  }

  struct Filter final : btOverlapFilterCallback {
    const World* w = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
      if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
          !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
        return false;
      const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
      const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
      const Body& b0 = w->bodies[static_cast<std::size_t>(o0->getUserIndex())];
      const Body& b1 = w->bodies[static_cast<std::size_t>(o1->getUserIndex())];
      // Two solids that the simulation does not move (the collector's body against the
      // ground and the walls) never push each other and report nothing: without a pair the
      // narrow phase does not test them on every step.
      if (b0.type != BodyType::Dynamic && b1.type != BodyType::Dynamic && !b0.trigger &&
          !b1.trigger)
        return false;
      return w->pairAllowed(b0, b1);
    }
  };

  explicit World(ConvexCollisionConfig& config)
      : dispatcher(&config, kManifoldPool),
        broadphase(&pairCache),
        world(&dispatcher, &broadphase, pairCache, &solver, &config) {
    world.setGravity({0, -9.81f, 0});
    // Resting bodies cost nothing for their bounding boxes; moved ones are refreshed by hand.
    world.setForceUpdateAllAabbs(false);
    // Bullet re-balances a hundredth of the tree of resting bodies on every step in which
    // anything moved: work that grows with the field. One leaf a step keeps the tree as good
    // for the few moving bodies' queries (measured: no cost moves elsewhere).
    broadphase.m_fupdates = 0;
    broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostPairs);
    filter.w = this;
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    // A step that swallows a heap should not grow these in the middle of play.
    reports.reserve(kReportsReserved);
    pairs.reserve(kReportsReserved);
    solver.reserve(kContactsReserved, kSolvedBodiesReserved);
    // Growing them when the streamed bodies pass a power of two cost a level's worst step
    // (glibc's malloc_consolidate in the calloc).
    world.reserveBodies(kBodiesReserved);
    pairCache.reserve(kBodiesReserved, kManifoldPool);
  }
  static constexpr int kBodiesReserved = 4096;  // the largest level simulates 2,196 at once
  static constexpr std::size_t kReportsReserved = 512;
  // Room in the dispatcher's list of manifolds and the pair cache: pairs are kept only where a
  // body moves, so this is several times the most any level has had at once.
  static constexpr int kManifoldPool = 4096;
  // Twice the most contact points and bodies one step of any level has solved (level 15:
  // 512 points, 152 bodies).
  static constexpr int kContactsReserved = 1024;
  static constexpr int kSolvedBodiesReserved = 320;

  ~World() {
    for (Body& b : bodies) {
      if (!b.live) continue;
      if (b.inWorld) world.removeCollisionObject(b.object);
      destroyObject(b);
    }
  }

  // Manifolds and pair algorithms alive at once peak at 657 and 659 (level 18 played through;
  // level 15: 559). Past the pools Bullet falls back to its general allocator; every page of
  // the pools is written when they are made (a manifold is about 1 KB), at every start.
  static constexpr int kPooledPairs = 1024;

  static std::unique_ptr<ConvexCollisionConfig> makeConfig() {
    return std::make_unique<ConvexCollisionConfig>(kPooledPairs, kPooledPairs);
  }

  bool pairAllowed(const Body& a, const Body& b) const {
    if (a.trigger && b.trigger) return false;
    if (a.owner == b.owner) return false;
    if (a.ignores && b.ignores)
      return !std::binary_search(ignored.begin(), ignored.end(), pairKey(a.seq, b.seq));
    return true;
  }

  Body* get(BodyId id) {
    std::uint32_t index = id & kIndexMask;
    if (id == kNoBody || index >= bodies.size()) return nullptr;
    Body& b = bodies[index];
    return b.live && b.gen == (id >> kIndexBits) ? &b : nullptr;
  }
  const Body* get(BodyId id) const { return const_cast<World*>(this)->get(id); }

  btCollisionShape* shapeFor(const Collider& c) {
    ShapeKey key{c.shape, 0, 0, 0};
    switch (c.shape) {
      case Shape::Box:
      case Shape::Cylinder:
      case Shape::Prism:
        key = {c.shape, c.size.x * 0.5f, c.size.y * 0.5f, c.size.z * 0.5f};
        break;
      case Shape::Sphere:
        key = {c.shape, c.radius, 0, 0};
        break;
      case Shape::Capsule:
        key = {c.shape, c.radius, std::max(0.0f, c.height - 2 * c.radius), 0};
        break;
    }
    for (auto& [k, s] : shapes)
      if (k == key) return s.get();
    std::unique_ptr<btCollisionShape> s;
    switch (c.shape) {
      case Shape::Box:
        s = std::make_unique<btBoxShape>(btVector3(key.a, key.b, key.c));
        break;
      case Shape::Sphere:
        s = std::make_unique<btSphereShape>(key.a);
        break;
      case Shape::Capsule:
        s = std::make_unique<btCapsuleShape>(key.a, key.b);
        break;
      case Shape::Cylinder:
        s = std::make_unique<btCylinderShape>(btVector3(key.a, key.b, key.c));
        break;
      case Shape::Prism: {
        // Six corners around the box's centre, so the body's origin is where the mesh's is.
        auto hull = std::make_unique<btConvexHullShape>();
        for (float z : {-key.c, key.c}) {
          hull->addPoint(btVector3(-key.a, -key.b, z), false);
          hull->addPoint(btVector3(key.a, -key.b, z), false);
          hull->addPoint(btVector3(0, key.b, z), false);
        }
        hull->recalcLocalAabb();
        s = std::move(hull);
        break;
      }
    }
    shapes.emplace_back(key, std::move(s));
    return shapes.back().second.get();
  }

  static btTransform bodyTransform(Vec3 position, Quat rotation, Vec3 center) {
    return btTransform(toBt(rotation), toBt(position + rotation.rotate(center)));
  }

  void markDirty(Body& b, std::uint32_t slot) {
    if (b.dirty) return;
    b.dirty = true;
    dirty.push_back(slot);
  }

  /// `wasIn`: the body was in the world a moment ago (a refilter) and goes on moving. A body
  /// that is new or unfrozen and rests on something (its layout says so, or a query finds
  /// it) enters asleep where it stands, so a stage
  /// laid out at rest stays still and only what something moving touches wakes (Bullet's
  /// island rules), instead of the whole stage being simulated until its sleep timers run
  /// out. One that rests on nothing enters awake and falls.
  void enter(Body& b, bool wasIn) {
    b.addedGroup = groupBits(b.layer);
    b.addedMask = static_cast<int>(matrix.mask(b.layer));
    if (btRigidBody* rb = b.rigid()) {
      world.addRigidBody(rb, b.addedGroup, b.addedMask);
      if (b.type == BodyType::Dynamic) {
        if (!wasIn && (b.laidAtRest || supported(b)))
          world.rest(*rb);
        else
          world.wake(*rb);
      }
    } else {
      world.addCollisionObject(b.object, b.addedGroup, b.addedMask);
    }
    b.inWorld = true;
    ++simulated;
  }

  /// Whether something the body collides with holds it from below: its shape, lowered by a
  /// hair, touches another body with a contact normal that points up at it.
  bool supported(const Body& b) {
    struct Support final : btCollisionWorld::ContactResultCallback {
      const World* w;
      const Body* body;
      const btCollisionObject* probe;
      bool found = false;
      bool needsCollision(btBroadphaseProxy* p) const override {
        if (found || !ContactResultCallback::needsCollision(p)) return false;
        const auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
        return o != body->object &&
               w->pairAllowed(*body, w->bodies[static_cast<std::size_t>(o->getUserIndex())]);
      }
      btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                               const btCollisionObjectWrapper*, int, int) override {
        if (cp.getDistance() > 0) return 0;
        // The normal is on the second object, pointing at the first.
        const float up =
            a->getCollisionObject() == probe ? cp.m_normalWorldOnB.y() : -cp.m_normalWorldOnB.y();
        if (up > kSupportNormal) found = true;
        return 0;
      }
    } support;
    btCollisionObject probe;
    probe.setCollisionShape(b.object->getCollisionShape());
    btTransform t = b.object->getWorldTransform();
    t.getOrigin() -= btVector3(0, kSupportDrop, 0);
    probe.setWorldTransform(t);
    support.w = this;
    support.body = &b;
    support.probe = &probe;
    support.m_collisionFilterGroup = b.addedGroup;
    support.m_collisionFilterMask = b.addedMask;
    world.contactTest(&probe, support);
    return support.found;
  }
  static constexpr float kSupportDrop = 0.005f;  // well inside Bullet's contact margin
  static constexpr float kSupportNormal = 0.5f;  // slopes up to 60 degrees hold a body

  void leave(Body& b) {
    btCollisionObject* o = b.object;
    if (!b.trigger) wakeAround(*o);
    if (btRigidBody* rb = b.rigid()) {
      world.removeRigidBody(rb);
    } else {
      world.removeCollisionObject(o);
    }
    b.inWorld = false;
    --simulated;
  }

  /// Bodies resting on one that leaves must not hang in the air: wake what touches its box.
  /// Wakes what may have rested on a body that leaves: a sleeping body near it whose lowest
  /// point is above its middle. Neighbours beside it on the same floor sleep on: a swallow in
  /// a dense field would otherwise wake a ring of bodies around every body it takes.
  void wakeAround(const btCollisionObject& gone) {
    struct Waker final : btBroadphaseAabbCallback {
      const btCollisionObject* gone;
      ContactWorld* world;
      btScalar middle;
      bool process(const btBroadphaseProxy* p) override {
        auto* o = static_cast<btCollisionObject*>(p->m_clientObject);
        if (o != gone && !o->isStaticOrKinematicObject() && !isTriggerObject(o) && !o->isActive() &&
            p->m_aabbMin.y() > middle)
          world->wake(*static_cast<btRigidBody*>(o));  // dynamic objects are rigid bodies
        return true;
      }
    } waker;
    waker.gone = &gone;
    waker.world = &world;
    waker.middle = gone.getWorldTransform().getOrigin().y();
    btVector3 lo, hi;
    gone.getCollisionShape()->getAabb(gone.getWorldTransform(), lo, hi);
    const btVector3 pad(0.05f, 0.05f, 0.05f);
    broadphase.aabbTest(lo - pad, hi + pad, waker);
  }

  void applyDirty() {
    for (std::uint32_t slot : dirty) {
      Body& b = bodies[slot];
      if (!b.live || !b.dirty) continue;
      b.dirty = false;
      const bool wasIn = b.inWorld;
      if (wasIn) leave(b);
      if (!b.frozen) enter(b, wasIn);
    }
    dirty.clear();
  }

  void collectTriggers() {
    pairs.beginStep();
    btOverlappingPairCache* worldPairs = broadphase.getOverlappingPairCache();
    for (std::uint32_t slot : triggers) {
      const Body& t = bodies[slot];
      if (!t.inWorld) continue;
      btPairCachingGhostObject* ghost = t.ghost.get();
      btBroadphasePairArray& overlaps = ghost->getOverlappingPairCache()->getOverlappingPairArray();
      for (int i = 0; i < overlaps.size(); ++i) {
        const btBroadphasePair& gp = overlaps[i];
        const btBroadphaseProxy* otherProxy =
            gp.m_pProxy0->m_clientObject == ghost ? gp.m_pProxy1 : gp.m_pProxy0;
        const auto* otherObj = static_cast<const btCollisionObject*>(otherProxy->m_clientObject);
        const Body& o = bodies[static_cast<std::size_t>(otherObj->getUserIndex())];
        if (o.trigger || o.owner == t.owner) continue;
        btBroadphasePair* wp = worldPairs->findPair(gp.m_pProxy0, gp.m_pProxy1);
        if (!wp || !wp->m_algorithm) continue;
        manifolds.resize(0);
        wp->m_algorithm->getAllContactManifolds(manifolds);
        if (touching(manifolds)) pairs.touch({t.seq, o.seq, t.collider, o.collider});
        // Nothing solves a trigger's contacts, so a body sliding along the normal would keep
        // its first deep point for ever: let every step judge from fresh points.
        for (int m = 0; m < manifolds.size(); ++m) manifolds[m]->clearManifold();
      }
    }
    pairs.endStep(reports);
  }

  /// A real contact: a point at zero or negative distance, not just nearby boxes.
  static bool touching(const btManifoldArray& ms) {
    for (int m = 0; m < ms.size(); ++m)
      for (int p = 0; p < ms[m]->getNumContacts(); ++p)
        if (ms[m]->getContactPoint(p).getDistance() <= 0) return true;
    return false;
  }

  void queryContacts(btCollisionObject& probe, std::vector<Handle>& out) {
    struct Hits final : btCollisionWorld::ContactResultCallback {
      const btCollisionObject* probe;
      std::vector<std::uint32_t>* slots;
      bool needsCollision(btBroadphaseProxy* p) const override {
        return !isTriggerObject(static_cast<const btCollisionObject*>(p->m_clientObject));
      }
      btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                               const btCollisionObjectWrapper* b, int, int) override {
        if (cp.getDistance() > 0) return 0;
        const btCollisionObject* o = a->getCollisionObject();
        if (o == probe) o = b->getCollisionObject();
        slots->push_back(static_cast<std::uint32_t>(o->getUserIndex()));
        return 0;
      }
    } hits;
    hits.probe = &probe;
    hits.slots = &scratch;
    scratch.clear();
    world.contactTest(&probe, hits);
    std::sort(scratch.begin(), scratch.end(),
              [&](std::uint32_t x, std::uint32_t y) { return bodies[x].seq < bodies[y].seq; });
    scratch.erase(std::unique(scratch.begin(), scratch.end()), scratch.end());
    for (std::uint32_t s : scratch) out.push_back(bodies[s].collider);
  }

  PooledDispatcher dispatcher;
  NeighbourPairCache pairCache;
  btDbvtBroadphase broadphase;
  PooledSolver solver;
  ContactWorld world;
  btGhostPairCallback ghostPairs;
  Filter filter;

  LayerMatrix matrix;
  std::vector<Body> bodies;                                 // by slot
  std::vector<std::unique_ptr<RigidStorage[]>> rigidStore;  // by slot, in chunks
  std::vector<std::uint32_t> freeSlots;                     // reused last-in first-out
  std::vector<std::uint32_t> triggers;  // slots of trigger bodies, order of adding
  std::vector<std::uint32_t> dirty;     // slots to refilter / freeze / unfreeze next step
  std::vector<std::uint64_t> ignored;   // sorted pair keys of body sequences
  std::vector<std::pair<ShapeKey, std::unique_ptr<btCollisionShape>>> shapes;
  std::vector<std::uint32_t> moved;  // slots Bullet moved in the last step
  std::vector<std::uint32_t> scratch;
  btManifoldArray manifolds;
  TriggerPairs pairs;
  std::vector<TriggerReport> reports;
  std::uint32_t nextSeq = 0;
  std::uint32_t genFloor = 0;  // new slots start above the last world's generations
  std::size_t simulated = 0;
  std::size_t awake = 0;  // dynamic bodies the last step simulated

  bool empty() const { return !bodies.empty() && freeSlots.size() == bodies.size(); }
};

void BulletPhysics::freshWorldIfEmpty() {
  // A scene's teardown removes every body. Bullet's arrays (pair cache, solver pools, body
  // lists) and our body storage only ever grow, so the largest level's size would stay for
  // good: a fresh world gives it back and memory follows the level being played.
  if (!w_->empty()) return;
  const btVector3 gravity = w_->world.getGravity();
  const LayerMatrix matrix = w_->matrix;
  const std::uint32_t seq = w_->nextSeq;
  std::uint32_t gen = 0;
  for (const World::Body& b : w_->bodies) gen = std::max(gen, b.gen);
  // The new world first: its arrays then take untouched memory, and the old world's pages,
  // touched by the big level, are freed whole for the system to take back.
  auto fresh = std::make_unique<World>(*config_);
  w_.swap(fresh);
  fresh.reset();
  w_->world.setGravity(gravity);
  w_->matrix = matrix;
  w_->nextSeq = seq;
  w_->genFloor = gen % kGenLimit;  // ids of the old world never match a new body
}

BulletPhysics::BulletPhysics()
    : config_(World::makeConfig()), w_(std::make_unique<World>(*config_)) {}
BulletPhysics::~BulletPhysics() = default;

void BulletPhysics::setGravity(Vec3 g) {
  // The world gives it only to the bodies awake: the sleeping ones need it too.
  w_->world.setGravity(toBt(g));
  for (World::Body& b : w_->bodies)
    if (b.live && b.type == BodyType::Dynamic && !b.trigger) b.rigid()->setGravity(toBt(g));
}

BodyId BulletPhysics::addBody(const Collider& c, Vec3 position, Quat rotation, int layer) {
  freshWorldIfEmpty();
  World& w = *w_;
  std::uint32_t slot;
  if (!w.freeSlots.empty()) {
    slot = w.freeSlots.back();
    w.freeSlots.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(w.bodies.size());
    if (slot > kIndexMask) {
      diagnostic("physics: too many bodies");
      return kNoBody;
    }
    w.bodies.emplace_back().gen = w.genFloor;
    // Removals and moves during play then never grow these lists.
    if (w.freeSlots.capacity() < w.bodies.capacity()) w.freeSlots.reserve(w.bodies.capacity());
    if (w.moved.capacity() < w.bodies.capacity()) w.moved.reserve(w.bodies.capacity());
    if (w.dirty.capacity() < w.bodies.capacity()) w.dirty.reserve(w.bodies.capacity());
    w.pairCache.reserve(static_cast<int>(w.bodies.capacity()), 0);
    w.world.reserveUserIndices(static_cast<int>(w.bodies.capacity()));
  }
  World::Body& b = w.bodies[slot];
  b.gen = b.gen % kGenLimit + 1;
  b.seq = ++w.nextSeq;
  b.collider = c.handle();
  b.owner = c.gameObject().handle();
  b.center = c.center;
  b.layer = std::clamp(layer, 0, kLayers - 1);
  b.ignores = 0;
  b.type = c.bodyType;
  b.trigger = c.isTrigger;
  b.frozen = c.frozen;
  b.laidAtRest = c.laidAtRest;
  b.inWorld = false;
  b.dirty = false;

  btCollisionShape* shape = w.shapeFor(c);
  const btTransform t = World::bodyTransform(position, rotation, c.center);
  if (b.trigger) {
    auto ghost = std::make_unique<btPairCachingGhostObject>();
    ghost->setCollisionShape(shape);
    ghost->setWorldTransform(t);
    ghost->setCollisionFlags(ghost->getCollisionFlags() |
                             btCollisionObject::CF_NO_CONTACT_RESPONSE);
    ghost->setActivationState(DISABLE_DEACTIVATION);
    reserveTriggerPairs(*ghost);
    b.object = ghost.get();
    b.ghost = std::move(ghost);
  } else {
    const bool dynamic = b.type == BodyType::Dynamic;
    const btScalar mass = dynamic ? c.mass : 0;
    btVector3 inertia(0, 0, 0);
    World::RigidStorage& store = w.storage(slot);
    if (dynamic) {
      shape->calculateLocalInertia(mass, inertia);
      b.motion = new (store.motion) MovedRecorder(t, w.moved, slot);
    }
    btRigidBody::btRigidBodyConstructionInfo info(mass, b.motion, shape, inertia);
    info.m_startWorldTransform = t;
    info.m_friction = c.friction;
    info.m_restitution = c.restitution;
    info.m_linearDamping = c.linearDamping;
    info.m_angularDamping = c.angularDamping;
    auto* rb = new (store.body) btRigidBody(info);
    if (b.type == BodyType::Kinematic) {
      rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      rb->setActivationState(DISABLE_DEACTIVATION);
    }
    b.object = rb;
  }
  b.object->setUserIndex(static_cast<int>(slot));
  b.live = true;
  if (b.trigger) w.triggers.push_back(slot);
  if (!b.frozen) w.enter(b, false);
  return (b.gen << kIndexBits) | slot;
}

void BulletPhysics::removeBody(BodyId id, bool reportExit) {
  World& w = *w_;
  World::Body* b = w.get(id);
  if (!b) return;
  const std::uint32_t slot = id & kIndexMask;
  if (b->inWorld) w.leave(*b);
  w.pairs.bodyLeft(b->seq, !reportExit);
  if (b->ignores) {
    const std::uint32_t seq = b->seq;
    std::erase_if(w.ignored, [seq](std::uint64_t k) {
      return static_cast<std::uint32_t>(k >> 32) == seq || static_cast<std::uint32_t>(k) == seq;
    });
  }
  if (b->trigger) std::erase(w.triggers, slot);
  World::destroyObject(*b);
  b->live = false;
  b->dirty = false;
  w.freeSlots.push_back(slot);
}

void BulletPhysics::setPose(BodyId id, Vec3 position, Quat rotation) {
  World::Body* b = w_->get(id);
  if (!b) return;
  const btTransform t = World::bodyTransform(position, rotation, b->center);
  btCollisionObject* o = b->object;
  o->setWorldTransform(t);
  // Kinematic bodies keep their previous pose as the interpolation one: Bullet derives their
  // velocity from it, so they push what they meet. Others are teleported.
  if (b->type == BodyType::Kinematic && !b->trigger) return;
  o->setInterpolationWorldTransform(t);
  if (b->type == BodyType::Dynamic && !b->trigger) {
    if (b->inWorld)
      w_->world.wake(*b->rigid());
    else
      o->activate(true);
  }
  if (b->inWorld && !b->trigger) w_->world.updateSingleAabb(o);
}

void BulletPhysics::setLayer(BodyId id, int layer) {
  World::Body* b = w_->get(id);
  if (!b || layer < 0 || layer >= kLayers || layer == b->layer) return;
  b->layer = layer;
  w_->markDirty(*b, id & kIndexMask);
}

void BulletPhysics::setLayerMatrix(const LayerMatrix& m) {
  World& w = *w_;
  w.matrix = m;
  for (std::uint32_t s = 0; s < w.bodies.size(); ++s) {
    World::Body& b = w.bodies[s];
    if (b.live && b.inWorld && b.addedMask != static_cast<int>(m.mask(b.layer))) w.markDirty(b, s);
  }
}

void BulletPhysics::setIgnored(BodyId a, BodyId b, bool ignored) {
  World& w = *w_;
  World::Body* ba = w.get(a);
  World::Body* bb = w.get(b);
  if (!ba || !bb || ba == bb) return;
  const std::uint64_t key = pairKey(ba->seq, bb->seq);
  auto it = std::lower_bound(w.ignored.begin(), w.ignored.end(), key);
  const bool present = it != w.ignored.end() && *it == key;
  if (ignored == present) return;
  if (ignored) {
    w.ignored.insert(it, key);
    ++ba->ignores;
    ++bb->ignores;
  } else {
    w.ignored.erase(it);
  }
  // Re-entering one of the two drops or re-forms their pair; prefer the one that is not
  // static, whose pairs are few.
  if (bb->type == BodyType::Static && ba->type != BodyType::Static)
    w.markDirty(*ba, a & kIndexMask);
  else
    w.markDirty(*bb, b & kIndexMask);
}

void BulletPhysics::setFrozen(BodyId id, bool frozen) {
  World::Body* b = w_->get(id);
  if (!b || b->frozen == frozen) return;
  b->frozen = frozen;
  w_->markDirty(*b, id & kIndexMask);
}

void BulletPhysics::step(float h) {
  freshWorldIfEmpty();
  World& w = *w_;
  w.applyDirty();
  w.moved.clear();
  w.reports.clear();
  // Variable-step mode: exactly one substep of h, no clock of Bullet's own.
  if (h > 0) w.world.stepSimulation(h, 0);
  w.awake = static_cast<std::size_t>(w.world.awakeDynamic());
  w.collectTriggers();
}

void BulletPhysics::movedBodies(std::vector<BodyPose>& out) {
  for (std::uint32_t slot : w_->moved) {
    const World::Body& b = w_->bodies[slot];
    if (!b.live || !b.inWorld) continue;
    const btTransform& t = b.object->getWorldTransform();
    const Quat r = fromBt(t.getRotation());
    out.push_back({b.collider, fromBt(t.getOrigin()) - r.rotate(b.center), r});
  }
}

void BulletPhysics::triggerReports(std::vector<TriggerReport>& out) {
  out.insert(out.end(), w_->reports.begin(), w_->reports.end());
}

void BulletPhysics::overlapSphere(Vec3 center, float radius, std::vector<Handle>& out) {
  if (!(radius > 0)) return;
  btSphereShape shape(radius);
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));
  w_->queryContacts(probe, out);
}

void BulletPhysics::overlapBox(Vec3 center, Vec3 halfExtents, std::vector<Handle>& out) {
  if (!(halfExtents.x > 0 && halfExtents.y > 0 && halfExtents.z > 0)) return;
  btBoxShape shape(toBt(halfExtents));
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));
  w_->queryContacts(probe, out);
}

bool BulletPhysics::raycast(Vec3 from, Vec3 to, RayHit& hit) {
  struct Closest final : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    bool needsCollision(btBroadphaseProxy* p) const override {
      return !isTriggerObject(static_cast<const btCollisionObject*>(p->m_clientObject));
    }
  };
  const btVector3 a = toBt(from), b = toBt(to);
  if (a == b) return false;
  Closest cb(a, b);
  w_->world.rayTest(a, b, cb);
  if (!cb.hasHit()) return false;
  const World::Body& body =
      w_->bodies[static_cast<std::size_t>(cb.m_collisionObject->getUserIndex())];
  hit.collider = body.collider;
  hit.point = fromBt(cb.m_hitPointWorld);
  hit.distance = length(hit.point - from);
  return true;
}

std::size_t BulletPhysics::simulatedBodies() const { return w_->simulated; }

std::size_t BulletPhysics::awakeBodies() const { return w_->awake; }

Vec3 BulletPhysics::velocity(BodyId id) const {
  const World::Body* b = w_->get(id);
  if (!b || !b->rigid()) return {};
  return fromBt(b->rigid()->getLinearVelocity());
}

bool BulletPhysics::heldFromBelow(BodyId id) {
  World::Body* b = w_->get(id);
  return b && b->inWorld && w_->supported(*b);
}

bool BulletPhysics::sleeping(BodyId id) const {
  const World::Body* b = w_->get(id);
  return b && b->object->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace corral
