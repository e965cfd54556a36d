/*
 * Switches a component on or off, notifying the scene registry only on a real change, after the
 * flag is set.
 */
#include "platform/component.h"

#include "platform/engine.h"
#include "platform/scene_registry.h"

namespace corral {

void Component::setEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  engine_->scenes().componentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !removed_ && object_ && !object_->removed() && object_->activeInHierarchy();
}

}  // namespace corral
