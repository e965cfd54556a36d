// The pair cache that knows each body's pairs, against Bullet's own cache, and the world that
// dispatches only the pairs of what can move, against Bullet's rule for which pairs to test.

#include "platform/bullet/neighbour_pair_cache.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "platform/bullet/contact_world.h"
#include "platform/bullet/convex_collision_config.h"
#include "platform/bullet/pooled_dispatcher.h"
#include "platform/bullet/pooled_solver.h"

namespace corral {
namespace {

/// Notes each algorithm freed, in order; their memory is the test's.
class FreeLog final : public btCollisionDispatcher {
 public:
  explicit FreeLog(btCollisionConfiguration* c) : btCollisionDispatcher(c) {}
  void freeCollisionAlgorithm(void* ptr) override { freed.push_back(ptr); }
  std::vector<const void*> freed;
};

class Inert final : public btCollisionAlgorithm {
 public:
  explicit Inert(const btCollisionAlgorithmConstructionInfo& ci) : btCollisionAlgorithm(ci) {}
  void processCollision(const btCollisionObjectWrapper*, const btCollisionObjectWrapper*,
                        const btDispatcherInfo&, btManifoldResult*) override {}
  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return 1;
  }
  void getAllContactManifolds(btManifoldArray&) override {}
};

/// One cache with its bodies' proxies and the algorithms put on its pairs.
template <class Cache>
struct Side {
  static constexpr int kBodies = 40;
  explicit Side(btCollisionConfiguration* config) : log(config) {
    objects.resize(kBodies);
    for (int i = 0; i < kBodies; ++i) {
      objects[static_cast<std::size_t>(i)].setUserIndex(i);
      proxies.push_back(std::make_unique<btBroadphaseProxy>(
          btVector3(0, 0, 0), btVector3(1, 1, 1), &objects[static_cast<std::size_t>(i)], 1, -1));
      proxies.back()->m_uniqueId = 100 + (i * 7) % kBodies;  // ids in an order of their own
    }
  }
  btBroadphaseProxy* p(int i) { return proxies[static_cast<std::size_t>(i)].get(); }
  void add(int a, int b) {
    btBroadphasePair* pair = cache.addOverlappingPair(p(a), p(b));
    if (pair->m_algorithm) return;
    btCollisionAlgorithmConstructionInfo ci;
    ci.m_dispatcher1 = &log;
    storage.push_back(std::make_unique<unsigned char[]>(sizeof(Inert)));
    pair->m_algorithm = new (storage.back().get()) Inert(ci);
    tags[pair->m_algorithm] = std::min(a, b) * 1000 + std::max(a, b);
  }
  /// The pairs whose algorithms were freed, in order.
  std::vector<int> freed() const {
    std::vector<int> out;
    for (const void* p : log.freed) out.push_back(tags.at(p));
    return out;
  }
  std::vector<std::pair<int, int>> array() {
    std::vector<std::pair<int, int>> out;
    btBroadphasePairArray& a = cache.getOverlappingPairArray();
    for (int i = 0; i < a.size(); ++i)
      out.emplace_back(a[i].m_pProxy0->m_uniqueId, a[i].m_pProxy1->m_uniqueId);
    return out;
  }

  FreeLog log;
  Cache cache;
  std::vector<btCollisionObject> objects;
  std::vector<std::unique_ptr<btBroadphaseProxy>> proxies;
  std::vector<std::unique_ptr<unsigned char[]>> storage;  // the algorithms' memory
  std::map<const void*, int> tags;                        // algorithm: its pair
};

// A long random run of what the broadphase and the world do to a pair cache: pairs found and
// lost, a body's algorithms freed and its pairs removed as it leaves. After every change the
// pair array holds the same pairs in the same order as Bullet's cache, the algorithms were
// freed in the same order, and each body's own list is exactly its pairs in the array.
TEST(NeighbourPairCache, EveryChangeLeavesThePairsAsBulletsOwnCacheWould) {
  ConvexCollisionConfig config(64, 64);
  Side<btHashedOverlappingPairCache> bullet(&config);
  Side<NeighbourPairCache> ours(&config);
  constexpr int n = Side<NeighbourPairCache>::kBodies;
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> body(0, n - 1), op(0, 9);
  std::vector<btBroadphasePair*> listed;
  for (int step = 0; step < 4000; ++step) {
    const int a = body(rng);
    int b = body(rng);
    if (b == a) b = (a + 1) % n;
    switch (op(rng)) {
      case 0:
        bullet.cache.cleanProxyFromPairs(bullet.p(a), &bullet.log);
        ours.cache.cleanProxyFromPairs(ours.p(a), &ours.log);
        break;
      case 1:
      case 2:
        bullet.cache.removeOverlappingPairsContainingProxy(bullet.p(a), &bullet.log);
        ours.cache.removeOverlappingPairsContainingProxy(ours.p(a), &ours.log);
        break;
      case 3:
      case 4:
        bullet.cache.removeOverlappingPair(bullet.p(a), bullet.p(b), &bullet.log);
        ours.cache.removeOverlappingPair(ours.p(a), ours.p(b), &ours.log);
        break;
      default:
        bullet.add(a, b);
        ours.add(a, b);
    }
    ASSERT_EQ(ours.array(), bullet.array()) << "step " << step;
    ASSERT_EQ(ours.freed(), bullet.freed()) << "step " << step;
    listed.clear();
    ours.cache.pairsOf(ours.p(a), listed);
    std::vector<btBroadphasePair*> scanned;
    btBroadphasePairArray& arr = ours.cache.getOverlappingPairArray();
    for (int i = 0; i < arr.size(); ++i)
      if (arr[i].m_pProxy0 == ours.p(a) || arr[i].m_pProxy1 == ours.p(a))
        scanned.push_back(&arr[i]);
    std::sort(listed.begin(), listed.end());
    ASSERT_EQ(listed, scanned) << "step " << step;
  }
  EXPECT_GT(bullet.log.freed.size(), 500u);  // the run did free and remove a lot
}

// Bullet's dispatcher looks at every pair and tests those with a body that can move. The world
// walks only the pairs of its moving bodies, kinematic bodies and triggers: at every moment of
// a run in which a field sleeps, a paddle and a falling body wake parts of it and a trigger
// lies over resting bodies, it tests exactly the pairs Bullet would, in Bullet's order, and
// those are a small part of all pairs.
TEST(ContactWorldDispatch, TestsExactlyThePairsBulletWouldInItsOrder) {
  ConvexCollisionConfig config(4096, 4096);
  PooledDispatcher dispatcher(&config, 4096);
  NeighbourPairCache pairs;
  btDbvtBroadphase broadphase(&pairs);
  PooledSolver solver;
  ContactWorld world(&dispatcher, &broadphase, pairs, &solver, &config);
  btGhostPairCallback ghostPairs;
  pairs.setInternalGhostPairCallback(&ghostPairs);
  pairs.reserve(512, 4096);

  btBoxShape groundShape(btVector3(20, 0.5f, 20));
  btBoxShape cube(btVector3(0.25f, 0.25f, 0.25f));
  btBoxShape volume(btVector3(1, 0.5f, 1));
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  int index = 0;
  auto add = [&](btCollisionShape& shape, btScalar mass, btVector3 at) -> btRigidBody& {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape.calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
    info.m_startWorldTransform.setIdentity();
    info.m_startWorldTransform.setOrigin(at);
    bodies.push_back(std::make_unique<btRigidBody>(info));
    bodies.back()->setUserIndex(index++);
    return *bodies.back();
  };
  btRigidBody& ground = add(groundShape, 0, {0, -0.5f, 0});
  world.addRigidBody(&ground, 1, -1);
  // A field of cubes on the ground, the first rows stacked two high: pairs of a sleeping body
  // with the ground and of two sleeping bodies.
  for (int x = 0; x < 12; ++x)
    for (int z = 0; z < 12; ++z)
      for (int y = 0; y < (z < 4 ? 2 : 1); ++y) {
        btRigidBody& b = add(cube, 1, {-3 + 0.6f * x, 0.25f + 0.5f * y, -3 + 0.6f * z});
        world.addRigidBody(&b, 1, -1);
        world.rest(b);
      }
  btRigidBody& faller = add(cube, 1, {0.3f, 2, 0.3f});  // lands between cubes
  world.addRigidBody(&faller, 1, -1);
  btRigidBody& paddle = add(cube, 0, {-4, 0.25f, 3});  // meets the last row
  paddle.setCollisionFlags(paddle.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
  paddle.setActivationState(DISABLE_DEACTIVATION);
  world.addRigidBody(&paddle, 1, -1);
  btPairCachingGhostObject trigger;
  trigger.setCollisionShape(&volume);
  trigger.getWorldTransform().setOrigin({2, 0.25f, 2});
  trigger.setCollisionFlags(trigger.getCollisionFlags() |
                            btCollisionObject::CF_NO_CONTACT_RESPONSE);
  trigger.setActivationState(DISABLE_DEACTIVATION);
  trigger.setUserIndex(index++);
  world.addCollisionObject(&trigger, 1, -1);

  static std::vector<const btBroadphasePair*>* seen = nullptr;
  std::vector<const btBroadphasePair*> tested;
  seen = &tested;
  dispatcher.setNearCallback(
      [](btBroadphasePair& p, btCollisionDispatcher& d, const btDispatcherInfo& info) {
        seen->push_back(&p);
        btCollisionDispatcher::defaultNearCallback(p, d, info);
      });

  int checked = 0, sleepingSeenByTrigger = 0;
  for (int step = 0; step < 240; ++step) {
    if (step < 120) {
      btTransform t = paddle.getWorldTransform();
      t.getOrigin() += btVector3(0.03f, 0, 0);
      paddle.setWorldTransform(t);
    }
    if (step % 20 == 5) {
      tested.clear();
      world.performDiscreteCollisionDetection();
      std::vector<const btBroadphasePair*> expected;
      btBroadphasePairArray& arr = pairs.getOverlappingPairArray();
      for (int i = 0; i < arr.size(); ++i) {
        const auto* a = static_cast<const btCollisionObject*>(arr[i].m_pProxy0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(arr[i].m_pProxy1->m_clientObject);
        if (!dispatcher.needsCollision(a, b)) continue;
        expected.push_back(&arr[i]);
        if (a == &trigger || b == &trigger)
          sleepingSeenByTrigger += !(a == &trigger ? b : a)->isActive();
      }
      ASSERT_EQ(tested, expected) << "step " << step;
      EXPECT_LT(tested.size() * 3, static_cast<std::size_t>(arr.size())) << "step " << step;
      ++checked;
    }
    world.stepSimulation(1.0f / 60, 0);
  }
  EXPECT_EQ(checked, 12);
  EXPECT_GT(sleepingSeenByTrigger, 0);

  world.removeCollisionObject(&trigger);
  for (auto& b : bodies) world.removeRigidBody(b.get());
  EXPECT_EQ(pairs.getNumOverlappingPairs(), 0);
}

}  // namespace
}  // namespace corral
