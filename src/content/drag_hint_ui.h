#pragma once
// The first level's "drag to steer" hint (screens/drag_hint.h): its label and hand.

#include "platform/engine.h"

namespace corral::content {

void buildDragHint(Engine& e);

}  // namespace corral::content
