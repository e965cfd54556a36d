#pragma once
// Bullet's sequential-impulse solver with its per-step pools sized up front.
//
// The solver keeps its contact, friction and body lists between steps and grows them when a
// step has more contacts than any before. The step that does so pays for the allocation, and
// on glibc a large one also makes malloc consolidate its small free chunks first: in a long
// run the step with the most contacts became the worst step by far, with nothing else in it.

#include <btBulletDynamicsCommon.h>

namespace corral {

class PooledSolver final : public btSequentialImpulseConstraintSolver {
 public:
  /// Room for this many contact points (each with its friction) and bodies in one step.
  void reserve(int contacts, int bodies) {
    m_tmpSolverContactConstraintPool.reserve(contacts);
    m_tmpSolverContactFrictionConstraintPool.reserve(contacts);
    m_orderTmpConstraintPool.reserve(contacts);
    m_orderFrictionConstraintPool.reserve(contacts);
    m_tmpSolverBodyPool.reserve(bodies);
  }
};

}  // namespace corral
