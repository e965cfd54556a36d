#include "level/collector_steering.h"

#include "platform/engine.h"
#include "platform/game_clock.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/ui_router.h"

namespace corral {

void CollectorSteering::fixedUpdate() {
  Engine& e = engine();
  const Input& in = e.ui().input();
  if (in.touchCount() == 0) return;
  const Touch t = in.getTouch(0);  // the drag accumulated since the last fixed step
  if (t.phase != TouchPhase::Moved) return;

  GameObject& o = gameObject();
  const float h = e.clock().time().fixedDeltaTime;
  o.translate({t.deltaPosition.x * speed * h, 0.0f, t.deltaPosition.y * speed * h});

  pos = o.position();
  pos.x = clampf(o.position().x, kXMin, kXMax);
  if (signal_ > 0) {
    // One stage per consumed signal, however many advances it counts.
    zStart = zEnd + kStageGap;
    zEnd = zStart + kCorridorLength;
    signal_ = signalAfterShift_;
  }
  pos.z = clampf(o.position().z, zStart, zEnd);
  o.setPosition({pos.x, o.position().y, pos.z});
}

}  // namespace corral
