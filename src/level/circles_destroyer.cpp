/*
 * Destroys bodies tagged "Bridge", testing the tag at each stay report and not just on entry.
 */
#include "level/circles_destroyer.h"

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/physics.h"
#include "platform/scene_registry.h"

namespace corral {

void CirclesDestroyer::onTriggerStay(Collider& other) {
  GameObject& body = other.gameObject();
  if (body.compareTag("Bridge")) engine().scenes().destroy(body);
}

}  // namespace corral
