/*
 * Picks the narrow-phase algorithm for a pair of shape types and sizes the pool those algorithms
 * are allocated from. The create functions handed out are members of the configuration, so it must
 * outlive the dispatcher using them.
 */
#include "platform/bullet/convex_collision_config.h"

#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include <algorithm>

#include "platform/bullet/trigger_touch_algorithm.h"

namespace corral {
namespace {

int algorithmSize() {
  const int largest = static_cast<int>(
      std::max({sizeof(btConvexConvexAlgorithm), sizeof(btSphereSphereCollisionAlgorithm),
                sizeof(btBoxBoxCollisionAlgorithm), sizeof(btEmptyAlgorithm),
                sizeof(TriggerTouchAlgorithm)}));
  // A multiple of 16 strictly above `largest`: 100 gives 116 & ~15 = 112, and 96, already a
  // multiple, also gives 112.
  return (largest + 16) & ~15;  // rounded as Bullet rounds its pool's elements
}

}  // namespace

ConvexCollisionConfig::ConvexCollisionConfig(int manifolds, int algorithms)
    : manifolds_(sizeof(btPersistentManifold), manifolds),
      algorithms_(algorithmSize(), algorithms) {}

btCollisionAlgorithmCreateFunc* ConvexCollisionConfig::getCollisionAlgorithmCreateFunc(int type0,
                                                                                       int type1) {
  if (type0 == BOX_SHAPE_PROXYTYPE && type1 == BOX_SHAPE_PROXYTYPE) return &boxBox_;
  return getClosestPointsAlgorithmCreateFunc(type0, type1);
}

// Closest points (contact tests) take the general convex algorithm for boxes too, as Bullet's
// default does.
btCollisionAlgorithmCreateFunc* ConvexCollisionConfig::getClosestPointsAlgorithmCreateFunc(
    int type0, int type1) {
  // Spheres count as convex too, so this test has to come before the general one.
  if (type0 == SPHERE_SHAPE_PROXYTYPE && type1 == SPHERE_SHAPE_PROXYTYPE) return &sphereSphere_;
  if (btBroadphaseProxy::isConvex(type0) && btBroadphaseProxy::isConvex(type1))
    return &convexConvex_;
  // A pair with a non-convex type gets the empty algorithm, which makes no contacts.
  return &none_;
}

}  // namespace corral
