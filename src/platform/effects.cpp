#include "platform/effects.h"

#include "platform/engine.h"

namespace corral {

void Effects::advance(const Engine& e, float dt) {
  particles_.update(dt);
  for (Swallow& s : swallows_.items())
    if (const GameObject* o = e.resolve(s.into); o && !o->removed()) s.mouth = o->position();
  swallows_.update(dt);
  hits_.update(dt);
}

void Effects::clear() {
  particles_.clear();
  swallows_.clear();
  hits_.clear();
}

}  // namespace corral
