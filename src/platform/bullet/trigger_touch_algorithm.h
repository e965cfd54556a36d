#pragma once
// The pair algorithm of a box trigger and a body: settles the pair from the shapes' bounds
// where the answer is certain (`triggerTouch`) and runs Bullet's own algorithm for the pair
// only within the band where it is not. The trigger's reports need only whether the shapes
// touch, a contact point at zero or negative distance, which is what this gives.
//
// Its contact manifold comes and goes exactly when Bullet's algorithm would make and free it
// (at creation for box pairs, at the first test for the others), and Bullet's algorithm, when
// it runs, fills that same manifold: the dispatcher's list of manifolds, whose order the solver
// follows, stays what it was.

#include <btBulletCollisionCommon.h>

namespace corral {

class TriggerTouchAlgorithm final : public btCollisionAlgorithm {
 public:
  /// This algorithm for the pair when one of its two objects is a box trigger (no contact
  /// response) and the other is not; otherwise null.
  static btCollisionAlgorithm* createFor(btCollisionDispatcher& dispatcher,
                                         btCollisionConfiguration& config,
                                         const btCollisionObjectWrapper* body0,
                                         const btCollisionObjectWrapper* body1);

  TriggerTouchAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                        btCollisionAlgorithmCreateFunc& bullets,
                        const btCollisionObjectWrapper* body0,
                        const btCollisionObjectWrapper* body1, bool triggerFirst);
  ~TriggerTouchAlgorithm() override;
  TriggerTouchAlgorithm(const TriggerTouchAlgorithm&) = delete;
  TriggerTouchAlgorithm& operator=(const TriggerTouchAlgorithm&) = delete;

  void processCollision(const btCollisionObjectWrapper* body0,
                        const btCollisionObjectWrapper* body1, const btDispatcherInfo& info,
                        btManifoldResult* result) override;
  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return 1;
  }
  void getAllContactManifolds(btManifoldArray& out) override {
    if (manifold_) out.push_back(manifold_);
  }

 private:
  btCollisionAlgorithmCreateFunc& bullets_;          // Bullet's algorithm for the two shapes
  btCollisionAlgorithm* bulletAlgorithm_ = nullptr;  // made when first needed, on the manifold
  btPersistentManifold* manifold_ = nullptr;
  bool triggerFirst_;
  bool boxPair_;  // Bullet's algorithm for two boxes makes its manifold at once, if it needs one
  // The last answer beyond doubt (Apart or Touching): the body's pose in the trigger's frame
  // then, and how far it may move in that frame, turned the same, before the answer is asked
  // again. A trigger riding over a resting field meets the same bodies step after step.
  btTransform settledAt_;
  btScalar clearance_ = 0;  // 0: none kept
  bool settledTouching_ = false;
};

}  // namespace corral
