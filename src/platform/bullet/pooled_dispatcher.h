#pragma once
// Bullet's collision dispatcher with its list of contact manifolds sized up front, and the
// cheap pair algorithm for box triggers.
//
// The manifolds themselves come from the collision configuration's pool; the list of them
// grows when a step makes more than any step before, and that step pays for the allocation
// (on glibc with malloc consolidating its small free chunks first): a lone worst step.
//
// For the island pass it can list only some of its manifolds (`setView`): Bullet's pass walks
// every manifold, those of two resting bodies included, and the world knows which can matter.

#include <btBulletDynamicsCommon.h>

#include <vector>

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

  /// While set (not null), the manifolds listed are these, which are some of this dispatcher's
  /// in its order; nothing may make or free a manifold meanwhile.
  void setView(const std::vector<btPersistentManifold*>* view) { view_ = view; }
  using btCollisionDispatcher::getManifoldByIndexInternal;
  int getNumManifolds() const override {
    return view_ ? static_cast<int>(view_->size()) : btCollisionDispatcher::getNumManifolds();
  }
  btPersistentManifold* getManifoldByIndexInternal(int index) override {
    return view_ ? (*view_)[static_cast<std::size_t>(index)]
                 : btCollisionDispatcher::getManifoldByIndexInternal(index);
  }

 private:
  btCollisionConfiguration& config_;
  const std::vector<btPersistentManifold*>* view_ = nullptr;
};

}  // namespace corral
