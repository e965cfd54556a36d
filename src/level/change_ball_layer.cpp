/*
 * Moves a body tagged "Player" between two fixed layers. Leaving sets LayerOnExit outright; the
 * layer the body had before entering is not remembered.
 */
#include "level/change_ball_layer.h"

#include "platform/game_object.h"

namespace corral {

void ChangeBallLayer::onTriggerEnter(Collider& other) {
  GameObject& body = other.gameObject();
  if (body.compareTag("Player")) body.setLayer(LayerOnEnter);
}

void ChangeBallLayer::onTriggerExit(Collider& other) {
  GameObject& body = other.gameObject();
  if (body.compareTag("Player")) body.setLayer(LayerOnExit);
}

}  // namespace corral
