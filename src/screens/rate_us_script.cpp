#include "screens/rate_us_script.h"

#include "platform/calls.h"
#include "platform/engine.h"
#include "platform/game_output.h"
#include "platform/input.h"
#include "platform/ui.h"
#include "platform/ui_router.h"

namespace corral {

void RateUsScript::update() {
  Engine& e = engine();
  if (!e.ui().input().isAndroid()) return;
  if (!e.ui().input().getKeyDown(Key::Escape)) return;  // the down frame only, not while held
  e.out().log("Pressed Android Back Button.");
  ComponentRef target;
  target.handle = showRateUsMenu.handle;
  // Shown when the frame runs its due calls, after every update.
  e.calls().invoke(target, "RateUsWindow", 0.0f);
}

}  // namespace corral
