/*
 * Polls the level controller every update and hides the buttons once, when the run is decided.
 */
#include "content/hud_guard.h"

#include "level/level_controller.h"
#include "platform/engine.h"
#include "platform/scene_registry.h"
#include "platform/ui.h"

namespace corral::content {

void HudGuard::update() {
  if (withdrawn_) return;
  Engine& e = engine();
  const auto* ctrl = dynamic_cast<const LevelController*>(e.scenes().resolve(controller));
  // An unresolved controller leaves withdrawn_ unset, so the next update tries again.
  if (!ctrl || (ctrl->count() < ctrl->info().winThreshold() && !ctrl->hostileCaught())) return;
  withdrawn_ = true;
  for (Ref<Image> b : buttons)
    if (Image* img = e.scenes().resolve(b)) img->setShown(false);
}

}  // namespace corral::content
