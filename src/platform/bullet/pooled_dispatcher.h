#pragma once
// Bullet's collision dispatcher with its list of contact manifolds sized up front, and the
// cheap pair algorithm for box triggers.
//
// The manifolds themselves come from the collision configuration's pool; the list of them
// grows when a step makes more than any step before, and that step pays for the allocation
// (on glibc with malloc consolidating its small free chunks first): a lone worst step.

#include <btBulletDynamicsCommon.h>

#include "platform/bullet/trigger_touch_algorithm.h"

namespace corral {

class PooledDispatcher final : public btCollisionDispatcher {
 public:
  PooledDispatcher(btCollisionConfiguration* config, int manifolds)
      : btCollisionDispatcher(config), config_(*config) {
    m_manifoldsPtr.reserve(manifolds);
  }

  btCollisionAlgorithm* findAlgorithm(const btCollisionObjectWrapper* body0,
                                      const btCollisionObjectWrapper* body1,
                                      btPersistentManifold* shared,
                                      ebtDispatcherQueryType type) override {
    if (type == BT_CONTACT_POINT_ALGORITHMS && !shared)
      if (btCollisionAlgorithm* a = TriggerTouchAlgorithm::createFor(*this, config_, body0, body1))
        return a;
    return btCollisionDispatcher::findAlgorithm(body0, body1, shared, type);
  }

 private:
  btCollisionConfiguration& config_;
};

}  // namespace corral
