// The cut-down collision configuration picks, for every pair of the shapes the backend makes,
// the same algorithm as Bullet's default configuration, for contacts and for closest points
// (contact tests), so leaving the rest of Bullet's algorithms out changes no result.
#include "platform/bullet/convex_collision_config.h"

#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <gtest/gtest.h>

#include <typeinfo>

namespace corral {
namespace {

TEST(ConvexCollisionConfig, EveryPairOfTheBackendsShapesGetsBulletsDefaultAlgorithm) {
  // Box, sphere, capsule, cylinder and the prism's convex hull.
  const int shapes[] = {BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE,
                        CYLINDER_SHAPE_PROXYTYPE, CONVEX_HULL_SHAPE_PROXYTYPE};
  ConvexCollisionConfig ours(64, 64);
  btDefaultCollisionConfiguration bullets;
  for (int a : shapes) {
    for (int b : shapes) {
      SCOPED_TRACE(testing::Message() << "shape types " << a << " and " << b);
      btCollisionAlgorithmCreateFunc* mine = ours.getCollisionAlgorithmCreateFunc(a, b);
      btCollisionAlgorithmCreateFunc* theirs = bullets.getCollisionAlgorithmCreateFunc(a, b);
      EXPECT_EQ(typeid(*mine), typeid(*theirs));
      EXPECT_EQ(mine->m_swapped, theirs->m_swapped);
      mine = ours.getClosestPointsAlgorithmCreateFunc(a, b);
      theirs = bullets.getClosestPointsAlgorithmCreateFunc(a, b);
      EXPECT_EQ(typeid(*mine), typeid(*theirs));
      EXPECT_EQ(mine->m_swapped, theirs->m_swapped);
    }
  }
}

TEST(ConvexCollisionConfig, PoolsHoldEveryAlgorithmItMakes) {
  ConvexCollisionConfig c(8, 8);
  EXPECT_EQ(c.getPersistentManifoldPool()->getElementSize(),
            static_cast<int>(sizeof(btPersistentManifold)));
  EXPECT_GE(c.getCollisionAlgorithmPool()->getElementSize(),
            static_cast<int>(sizeof(btConvexConvexAlgorithm)));
  EXPECT_EQ(c.getCollisionAlgorithmPool()->getMaxCount(), 8);
}

}  // namespace
}  // namespace corral
