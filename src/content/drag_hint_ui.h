#pragma once
// The first level's "drag to steer" hint (screens/drag_hint.h): its label and hand.

namespace corral {
class Engine;
}  // namespace corral

namespace corral::content {

void buildDragHint(Engine& e);

}  // namespace corral::content
