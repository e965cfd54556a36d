#pragma once
// Bullet's collision configuration cut down to the shapes this backend makes. Every one is
// convex (box, sphere, capsule, cylinder, a prism's hull), so only these pairs ever meet, and
// each gets the algorithm Bullet's default configuration would give it. The default's other
// algorithms (compounds, triangle meshes, planes) never run here; without a reference to them
// the page's WebAssembly leaves them out.
#include <BulletCollision/CollisionDispatch/btBoxBoxCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionConfiguration.h>
#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btEmptyCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btSphereSphereCollisionAlgorithm.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <LinearMath/btPoolAllocator.h>

namespace corral {

class ConvexCollisionConfig final : public btCollisionConfiguration {
 public:
  /// Pools of `manifolds` contact manifolds and `algorithms` pair algorithms; past them
  /// Bullet falls back to its general allocator.
  ConvexCollisionConfig(int manifolds, int algorithms);

  btPoolAllocator* getPersistentManifoldPool() override { return &manifolds_; }
  btPoolAllocator* getCollisionAlgorithmPool() override { return &algorithms_; }
  btCollisionAlgorithmCreateFunc* getCollisionAlgorithmCreateFunc(int type0, int type1) override;
  btCollisionAlgorithmCreateFunc* getClosestPointsAlgorithmCreateFunc(int type0,
                                                                      int type1) override;

 private:
  btGjkEpaPenetrationDepthSolver penetration_;
  btConvexConvexAlgorithm::CreateFunc convexConvex_{&penetration_};
  btSphereSphereCollisionAlgorithm::CreateFunc sphereSphere_;
  btBoxBoxCollisionAlgorithm::CreateFunc boxBox_;
  btEmptyAlgorithm::CreateFunc none_;
  btPoolAllocator manifolds_;
  btPoolAllocator algorithms_;
};

}  // namespace corral
