#pragma once
// Bullet's collision dispatcher with its list of contact manifolds sized up front.
//
// The manifolds themselves come from the collision configuration's pool; the list of them
// grows when a step makes more than any step before, and that step pays for the allocation
// (on glibc with malloc consolidating its small free chunks first): a lone worst step.

#include <btBulletDynamicsCommon.h>

namespace corral {

class PooledDispatcher final : public btCollisionDispatcher {
 public:
  PooledDispatcher(btCollisionConfiguration* config, int manifolds)
      : btCollisionDispatcher(config) {
    m_manifoldsPtr.reserve(manifolds);
  }
};

}  // namespace corral
