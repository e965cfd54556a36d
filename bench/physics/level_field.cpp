// A level-like field: N small dynamic spheres resting on a 6-wide strip of static ground, and
// a kinematic collector (a solid box with a larger trigger box) sweeping forward through them,
// removing every sphere its trigger really touches. The same field runs, step by step and in
// the same process, through our engine with the Bullet backend and through a plain Bullet world
// built directly with the same bodies, settings and removals. Reported per fixed step (ms):
// mean and p99 of each, their ratio, our heap allocations in steady steps, bodies swallowed,
// and swallows whose sphere did not really touch the trigger box (must be 0).

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "../alloc_counter.h"
#include "platform/behaviour.h"
#include "platform/bullet/bullet_physics.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/physics.h"
#include "platform/scene_registry.h"

namespace corral {
namespace {

constexpr float kStep = 0.02f;
constexpr float kRadius = 0.1f;
constexpr float kSpacing = 0.4f;
constexpr int kColumns = 15;         // across x in [-2.8, 2.8]: a 6-wide strip
constexpr float kStripStart = 1.0f;  // z of the first row
constexpr float kSpeed = 0.1f;       // collector: units per step forward (5 units/s)
constexpr int kSettleSteps = 120;    // resting spheres fall asleep after 100 steps
constexpr int kWarmSteps = 50;       // measured, but not counted for allocations
const Vec3 kTriggerHalf{0.8f, 0.3f, 0.5f};
const Vec3 kSolidHalf{0.6f, 0.2f, 0.3f};
constexpr float kCollectorY = 0.32f;  // trigger from 0.02 up: above the ground's top

// Fills row by row: i = 17 is column 2 of row 1, so x = -2.0 and z = 1.4. The centre is one radius
// up, so the sphere rests on ground whose top is y = 0.
Vec3 spherePosition(int i) {
  return {-2.8f + kSpacing * static_cast<float>(i % kColumns), kRadius,
          kStripStart + kSpacing * static_cast<float>(i / kColumns)};
}

// Rounds up to whole rows: 1000 spheres need 67 rows, 26.8 units.
float stripLength(int n) { return kSpacing * static_cast<float>((n + kColumns - 1) / kColumns); }

/// The collector's path: forward at a steady speed, weaving across the strip.
Vec3 collectorAt(int step) {
  // Parked behind the first row while the spheres settle: the trigger's front face is at z = -1.0,
  // and the nearest sphere begins at 0.9.
  if (step < kSettleSteps) return {0, kCollectorY, -1.5f};
  const float t = static_cast<float>(step - kSettleSteps);
  // The sideways swing of 2.0 plus the trigger's half width of 0.8 just reaches the outermost
  // columns at x = -2.8 and 2.8.
  return {2.0f * std::sin(t * 0.05f), kCollectorY, -1.5f + kSpeed * t};
}

/// Distance from a point to an axis-aligned box.
float distanceToBox(Vec3 p, Vec3 center, Vec3 half) {
  // Gap along one axis, zero within the box's extent: v = 1.0, c = 0, h = 0.8 gives 0.2.
  auto out = [](float v, float c, float h) { return std::max(0.0f, std::fabs(v - c) - h); };
  const float dx = out(p.x, center.x, half.x), dy = out(p.y, center.y, half.y),
              dz = out(p.z, center.z, half.z);
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

struct Tally {
  int swallowed = 0;
  int farSwallows = 0;  // removed although not touching: a padded-box report
  void count(Vec3 sphere, Vec3 collector) {
    ++swallowed;
    // A sphere touches when its centre is no further from the box than its radius; the extra 0.001
    // absorbs rounding.
    if (distanceToBox(sphere, collector, kTriggerHalf) > kRadius + 1e-3f) ++farSwallows;
  }
};

// ---- ours: the engine with the Bullet backend -------------------------------------------

class Swallower : public Behaviour<Swallower> {
 public:
  static std::string className() { return "Swallower"; }
  // Uses the step number before raising it, as PlainField::step does, so both collectors follow
  // the same path from step 0.
  void fixedUpdate() override { gameObject().setPosition(collectorAt(step++)); }
  void onTriggerEnter(Collider& other) override {
    GameObject& o = other.gameObject();
    if (!o.compareTag("Finish")) return;
    // Counted before the destroy call, while the sphere's position can still be read.
    tally->count(o.position(), gameObject().position());
    engine().scenes().destroy(o);
  }
  // Not owned. The scene builder points it at OurField's tally, and it must be set before the
  // first trigger report.
  Tally* tally = nullptr;
  int step = 0;
};

// Declares the tally and the physics backend ahead of the engine, so both exist when the engine is
// built and outlive it.
class OurField {
 public:
  explicit OurField(int n) {
    // Captures this to reach the tally, so the field must stay at one address.
    engine.scenes().setScenes({{"Field", [this, n](Engine& e) {
                                  GameObject& ground = e.scenes().createObject("Ground");
                                  // Centred half a unit down with height 1, which puts the top at
                                  // y = 0. The extra 20 in length leaves 10 units of ground beyond
                                  // each end of the strip.
                                  ground.setPosition({0, -0.5f, stripLength(n) * 0.5f});
                                  auto& g = ground.addComponent<Collider>();
                                  g.size = {8, 1, stripLength(n) + 20};
                                  for (int i = 0; i < n; ++i) {
                                    GameObject& o =
                                        e.scenes().createObject("Ball" + std::to_string(i));
                                    o.setTag("Finish");
                                    o.setPosition(spherePosition(i));
                                    auto& c = o.addComponent<Collider>();
                                    c.shape = Shape::Sphere;
                                    c.radius = kRadius;
                                    c.bodyType = BodyType::Dynamic;
                                  }
                                  GameObject& col = e.scenes().createObject("Collector");
                                  col.setPosition(collectorAt(0));
                                  auto& solid = col.addComponent<Collider>();
                                  // Collider sizes are full extents here, while the constants are
                                  // half extents, which PlainField hands to btBoxShape unchanged.
                                  solid.size = kSolidHalf * 2;
                                  solid.bodyType = BodyType::Kinematic;
                                  auto& trig = col.addComponent<Collider>();
                                  trig.size = kTriggerHalf * 2;
                                  trig.bodyType = BodyType::Kinematic;
                                  trig.isTrigger = true;
                                  col.addComponent<Swallower>().tally = &tally;
                                }}});
    engine.loadSceneNow(0);
  }
  void step() { engine.frame(kStep); }  // one frame of the fixed step: exactly one step

  Tally tally;
  BulletPhysics bullet;
  Engine engine{Services{.physics = &bullet}};
};

// ---- plain: Bullet used directly, same settings and bodies -------------------------------

btTransform at(Vec3 p) {
  return btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z));
}

// Mirrors OurField's scene body for body. The collector is two objects moved together: a kinematic
// box that pushes spheres, and a ghost that only detects them. Each step moves both, advances
// Bullet once, gathers the spheres the ghost touches and then removes them.
class PlainField {
 public:
  explicit PlainField(int n)
      : config_(makeInfo()),
        dispatcher_(&config_),
        world_(&dispatcher_, &broadphase_, &solver_, &config_) {
    world_.setGravity({0, -9.81f, 0});
    // Bullet then refreshes bounding boxes of active objects only, so sleeping spheres cost less.
    // The collector's parts are barred from deactivation, which keeps their boxes following them.
    world_.setForceUpdateAllAabbs(false);
    // Without this callback the ghost's own pair list would stay empty and nothing would be
    // swallowed.
    broadphase_.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostPairs_);
    const float len = stripLength(n);
    groundShape_ = std::make_unique<btBoxShape>(btVector3(4, 0.5f, (len + 20) * 0.5f));
    // Added first, so the ground holds slot 0 and the spheres get 1 to n.
    addBody(*groundShape_, 0, at({0, -0.5f, len * 0.5f}), false);
    sphereShape_ = std::make_unique<btSphereShape>(kRadius);
    for (int i = 0; i < n; ++i) addBody(*sphereShape_, 1, at(spherePosition(i)), false);
    solidShape_ = std::make_unique<btBoxShape>(btVector3(kSolidHalf.x, kSolidHalf.y, kSolidHalf.z));
    solid_ = addBody(*solidShape_, 0, at(collectorAt(0)), true);
    triggerShape_ =
        std::make_unique<btBoxShape>(btVector3(kTriggerHalf.x, kTriggerHalf.y, kTriggerHalf.z));
    ghost_ = std::make_unique<btPairCachingGhostObject>();
    ghost_->setCollisionShape(triggerShape_.get());
    ghost_->setWorldTransform(at(collectorAt(0)));
    // Contacts are still computed for the ghost, but they push nothing.
    ghost_->setCollisionFlags(ghost_->getCollisionFlags() |
                              btCollisionObject::CF_NO_CONTACT_RESPONSE);
    ghost_->setActivationState(DISABLE_DEACTIVATION);
    world_.addCollisionObject(ghost_.get());
  }

  ~PlainField() {
    world_.removeCollisionObject(ghost_.get());
    // Slots of swallowed spheres are null.
    for (auto& b : bodies_)
      if (b) world_.removeRigidBody(b.get());
  }

  void step() {
    const Vec3 c = collectorAt(step_++);
    solid_->setWorldTransform(at(c));
    ghost_->setWorldTransform(at(c));
    // Elapsed time equals the fixed step, so this runs one internal step.
    world_.stepSimulation(kStep, 1, kStep);
    btBroadphasePairArray& pairs = ghost_->getOverlappingPairCache()->getOverlappingPairArray();
    touched_.clear();
    for (int i = 0; i < pairs.size(); ++i) {
      // The ghost's list holds only bounding-box overlaps. The contact results hang on the world's
      // own entry for the same two proxies, so that one is looked up.
      btBroadphasePair* wp =
          world_.getPairCache()->findPair(pairs[i].m_pProxy0, pairs[i].m_pProxy1);
      if (!wp || !wp->m_algorithm) continue;
      // Emptied because the next call appends; the capacity is kept for reuse.
      manifolds_.resize(0);
      wp->m_algorithm->getAllContactManifolds(manifolds_);
      bool touching = false;
      // Bullet also keeps contact points for shapes that are close but still apart, with a
      // positive distance. Only zero or less is a real touch.
      for (int m = 0; m < manifolds_.size() && !touching; ++m)
        for (int p = 0; p < manifolds_[m]->getNumContacts(); ++p)
          if (manifolds_[m]->getContactPoint(p).getDistance() <= 0) touching = true;
      if (!touching) continue;
      // The ghost can be either proxy of the pair, so the other one is picked by comparison.
      auto* other = static_cast<btCollisionObject*>(
          pairs[i].m_pProxy0->m_clientObject == ghost_.get() ? pairs[i].m_pProxy1->m_clientObject
                                                             : pairs[i].m_pProxy0->m_clientObject);
      // Only spheres carry a positive index; the ground and the solid box have -1.
      if (other->getUserIndex() > 0) touched_.push_back(other->getUserIndex());
    }
    // Removed after the walk: removing changes the ghost's pair array.
    for (int index : touched_) {
      auto& b = bodies_[static_cast<std::size_t>(index)];
      if (!b) continue;
      // A reference into the body, so the tally must be taken before the reset below.
      const btVector3& p = b->getWorldTransform().getOrigin();
      tally.count({p.x(), p.y(), p.z()}, c);
      world_.removeRigidBody(b.get());
      // The slot is emptied rather than erased: erasing would shift the later bodies away from
      // their user indices.
      b.reset();
    }
  }

  Tally tally;

 private:
  static btDefaultCollisionConstructionInfo makeInfo() {
    btDefaultCollisionConstructionInfo info;
    // Larger pools let the many resting contacts be served from preallocated memory.
    info.m_defaultMaxPersistentManifoldPoolSize = 16384;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 16384;
    return info;
  }

  btRigidBody* addBody(btCollisionShape& shape, btScalar mass, const btTransform& t,
                       bool kinematic) {
    btVector3 inertia(0, 0, 0);
    // Zero mass keeps zero inertia, which Bullet treats as a body that forces cannot move.
    if (mass > 0) shape.calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
    info.m_startWorldTransform = t;
    info.m_friction = 0.5f;
    info.m_angularDamping = 0.05f;
    auto b = std::make_unique<btRigidBody>(info);
    if (kinematic) {
      b->setCollisionFlags(b->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      b->setActivationState(DISABLE_DEACTIVATION);
    }
    // Read before the push below, so it equals the slot the body is about to take.
    b->setUserIndex(mass > 0 ? static_cast<int>(bodies_.size()) : -1);
    world_.addRigidBody(b.get());
    bodies_.push_back(std::move(b));
    return bodies_.back().get();
  }

  // The world keeps pointers to the four members above it, so they must be declared first: built
  // earlier, destroyed later.
  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_;
  btGhostPairCallback ghostPairs_;
  std::unique_ptr<btCollisionShape> groundShape_, sphereShape_, solidShape_, triggerShape_;
  std::vector<std::unique_ptr<btRigidBody>> bodies_;
  btRigidBody* solid_ = nullptr;
  std::unique_ptr<btPairCachingGhostObject> ghost_;
  btManifoldArray manifolds_;
  std::vector<int> touched_;
  int step_ = 0;
};

// ---- the benchmark ------------------------------------------------------------------------

double percentile(std::vector<double> v, double q) {
  // Works on its own copy, so sorting leaves the caller's samples in step order. For 600 samples
  // and q = 0.99 the index is 0.99 * 599, cut down to 593.
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1))];
}

double mean(const std::vector<double>& v) {
  double s = 0;
  for (double x : v) s += x;
  return v.empty() ? 0 : s / static_cast<double>(v.size());
}

// Enough steps to cover the strip's length at the collector's speed, capped at 600: about 268 for
// 1000 spheres, while 5500 spheres hit the cap.
int measuredSteps(int n) { return std::min(600, static_cast<int>(stripLength(n) / kSpeed)); }

void BM_LevelField(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int steps = measuredSteps(n);
  auto ours = std::make_unique<OurField>(n);
  auto plain = std::make_unique<PlainField>(n);
  // Both fields settle in lockstep, untimed, with the collector parked.
  for (int i = 0; i < kSettleSteps; ++i) {
    ours->step();
    plain->step();
  }
  std::vector<double> oursMs, plainMs;
  // Reserved up front because the push of our sample falls between the two counter readings below;
  // a growing vector would be counted as the engine's allocation.
  oursMs.reserve(static_cast<std::size_t>(steps));
  plainMs.reserve(static_cast<std::size_t>(steps));
  std::uint64_t steadyAllocs = 0;
  int i = 0;
  using Clock = std::chrono::steady_clock;
  auto timed = [](auto& field) {
    const auto t0 = Clock::now();
    field.step();
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  };
  for (auto _ : state) {
    // Alternate which goes first, so neither always finds the caches warm.
    if (i % 2) plainMs.push_back(timed(*plain));
    // Read after any plain step of this round, so only our step is counted.
    const std::uint64_t a0 = bench::allocations();
    oursMs.push_back(timed(*ours));
    if (i >= kWarmSteps) steadyAllocs += bench::allocations() - a0;
    if (!(i % 2)) plainMs.push_back(timed(*plain));
    ++i;
  }
  const double o = mean(oursMs), p = mean(plainMs);
  state.counters["ours_ms"] = o;
  state.counters["plain_ms"] = p;
  state.counters["ratio"] = p > 0 ? o / p : 0;
  state.counters["ours_p99_ms"] = percentile(oursMs, 0.99);
  state.counters["plain_p99_ms"] = percentile(plainMs, 0.99);
  // Divides by the counted steps alone, and gives 0 if the run ended within the warm-up.
  state.counters["steady_allocs_per_step"] =
      i > kWarmSteps ? static_cast<double>(steadyAllocs) / (i - kWarmSteps) : 0;
  state.counters["swallowed_ours"] = ours->tally.swallowed;
  state.counters["swallowed_plain"] = plain->tally.swallowed;
  state.counters["far_swallows"] = ours->tally.farSwallows + plain->tally.farSwallows;
  state.counters["simulated"] = static_cast<double>(ours->bullet.simulatedBodies());
}
// The iteration count is fixed to the sweep's length, because each iteration advances the same two
// fields by one step and nothing is reset between them.
BENCHMARK(BM_LevelField)->Arg(1000)->Iterations(measuredSteps(1000))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelField)->Arg(5500)->Iterations(measuredSteps(5500))->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corral

BENCHMARK_MAIN();
