/*
 * Pairs the removal of a body with the look that replaces it, then ages those looks on each
 * advance. A body already removed is skipped, so a repeated call adds no second effect.
 */
#include "platform/effects.h"

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/game_output.h"
#include "platform/scene_registry.h"
#include "platform/settings_keys.h"
#include "platform/settings_store.h"

namespace corral {

void Effects::swallow(GameObject& body, const GameObject& into) {
  if (body.removed()) return;
  // Recorded before destroy, while the body is still whole.
  swallows_.add(body, into);
  engine_.scenes().destroy(body);
}

void Effects::shatter(GameObject& body) {
  if (body.removed()) return;
  hits_.add(body);
  playSound("hit");
  engine_.scenes().destroy(body);
}

void Effects::playSound(std::string_view clip) {
  if (engine_.settings().getInt(keys::kSound, 1) == 1) engine_.out().audio().play(clip, 1.0f);
}

void Effects::advance(float dt) {
  particles_.update(dt);
  // Mouths move before the swallows update, so they use this frame's position; once the swallower
  // goes, the last one stays.
  for (Swallow& s : swallows_.items())
    if (const GameObject* o = engine_.scenes().resolve(s.into); o && !o->removed())
      s.mouth = o->position();
  swallows_.update(dt);
  hits_.update(dt);
}

void Effects::clear() {
  particles_.clear();
  swallows_.clear();
  hits_.clear();
}

}  // namespace corral
